#version 330 core

in vec3 worldPosition;
in vec3 worldNormal;
in vec4 color;
flat in float lit;

uniform vec3 cameraPosition;
uniform int lightCount;
uniform vec3 lightPositions[4];
uniform vec3 diffuseLightColors[4];
uniform vec3 lightAttenuationConstants[4];
uniform vec3 ambientLightColors[4];
uniform vec3 specularLightColors[4];

out vec4 vFragColor;

// Share of the light colours that lights everything evenly.
const float ambientStrength = 0.2;
// The sun stands far outside the arena; without a floor its light would
// fade to dusk over that distance.
const float minimumAttenuation = 0.75;

// The highlight's sharpness: x to the 32nd as five squarings, far cheaper
// than pow in a software rasteriser.
float power32(float x) {
  x *= x;
  x *= x;
  x *= x;
  x *= x;
  return x * x;
}

// One light's ambient and attenuated diffuse share, and its highlight.
void addLight(int i, vec3 position, vec3 normal, vec3 toEye, inout vec3 light, inout vec3 highlight) {
  vec3 toLight = lightPositions[i] - position;
  float distance = length(toLight);
  toLight /= max(distance, 1e-5);
  vec3 c = lightAttenuationConstants[i];
  float falloff = 1.0 / max(c.x + c.y * distance + c.z * distance * distance, 1e-5);
  float attenuation = clamp(falloff, minimumAttenuation, 1.0);
  float diffuse = max(dot(normal, toLight), 0.0);
  float specular = diffuse > 0.0 ? power32(max(dot(normal, normalize(toLight + toEye)), 0.0)) : 0.0;
  light += ambientStrength * ambientLightColors[i] + attenuation * diffuse * diffuseLightColors[i];
  highlight += attenuation * specular * specularLightColors[i];
}

// A further light's ambient and diffuse share, at full strength.
vec3 otherLight(int i, vec3 position, vec3 normal) {
  vec3 toLight = lightPositions[i] - position;
  float facing = dot(normal, toLight) / max(length(toLight), 1e-5);
  return ambientStrength * ambientLightColors[i] + max(facing, 0.0) * diffuseLightColors[i];
}

// Ambient plus attenuated diffuse; the specular part goes to highlight. The
// first light is read with a constant index: the software rasteriser reads
// such uniforms once, but gathers them lane by lane under a loop index.
// Further lights (the arena has one) add their ambient and diffuse shares
// only, without a loop: a software rasteriser runs a loop's body at least
// once whatever its count, and that pass cost as much as all the rest of
// the shader. A light the scene lacks has zero colours and adds nothing.
vec3 shade(vec3 position, vec3 normal, out vec3 highlight) {
  vec3 light = vec3(0.0);
  highlight = vec3(0.0);
  vec3 toEye = normalize(cameraPosition - position);
  if (lightCount > 0) addLight(0, position, normal, toEye, light, highlight);
  light += otherLight(1, position, normal) + otherLight(2, position, normal) + otherLight(3, position, normal);
  return light;
}

// A colour channel above 1 is light of the surface's own (laser bolts, a
// rocket's nozzle and nose): the part above 1 shines whatever the lighting,
// bright enough for the bloom to pick up.
void main() {
  vec3 surface = min(color.rgb, vec3(1.0));
  if (lit < 0.5) {
    vFragColor = vec4(surface, color.a);
    return;
  }
  vec3 highlight;
  vec3 light = shade(worldPosition, normalize(worldNormal), highlight);
  vFragColor = vec4(min(surface * light + highlight + (color.rgb - surface), vec3(1.0)), color.a);
}
