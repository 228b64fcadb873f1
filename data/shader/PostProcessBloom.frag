#version 330 core

// Mode 3: bright parts of the small view, blurred horizontally.
// Mode 4: the mode-3 result blurred vertically.
// Mode 2: the full view with the blurred glow added, then dazzled as in
// mode 1, so that one pass finishes the view.
// Mode 1: the full view dazzled by the flare's intensity ("time"): a warm
// veil over everything and bright parts that flare up; none at 0.
// Every rectangle texture read has the size of the picture being written
// (which may lie anywhere in its target, e.g. a half of the window), so it is
// read at the fragment's own pixel of that picture.
//
// A software rasteriser runs every branch of a shader for every fragment,
// whatever the mode. So all modes share one loop that reads the rectangle
// texture: the blur modes run it over the whole kernel, the full-view modes
// only over their own pixel; what is left per mode is a few instructions.

in vec2 texCoord;

uniform int shaderModeSwitch;
uniform sampler2D colorMap;
uniform sampler2DRect colorMapRect;
uniform float time;

out vec4 vFragColor;

// Brightness from which a colour starts to glow; the green arena grid does.
const float glowThreshold = 0.4;
const float bloomStrength = 0.8;
const float veilStrength = 0.14;
const vec3 veilColor = vec3(1.0, 0.95, 0.85);
const float dazzleStrength = 0.5;
const int blurRadius = 6;

vec3 brightPart(vec3 color) {
  float brightness = max(color.r, max(color.g, color.b));
  return color * smoothstep(glowThreshold, 1.0, brightness);
}

// Looking into the sun: the view seen through a bright veil (a screen blend),
// its bright parts brighter still.
vec3 dazzle(vec3 view, float intensity) {
  vec3 veiled = 1.0 - (1.0 - view) * (1.0 - intensity * veilStrength * veilColor);
  return min(veiled + intensity * dazzleStrength * brightPart(view), vec3(1.0));
}

// Gaussian-weighted sum along one axis (modes 3 and 4, mode 3 of the bright
// parts only); the plain texel at the fragment in the other modes.
vec3 readView() {
  int radius = shaderModeSwitch >= 3 ? blurRadius : 0;
  ivec2 axis = shaderModeSwitch == 4 ? ivec2(0, 1) : ivec2(1, 0);
  ivec2 pixel = ivec2(texCoord * vec2(textureSize(colorMapRect)));
  vec3 sum = vec3(0.0);
  float weights = 0.0;
  for (int i = -radius; i <= radius; ++i) {
    float weight = exp(-float(i * i) / (0.5 * float(blurRadius * blurRadius)));
    vec3 color = texelFetch(colorMapRect, pixel + axis * i).rgb;
    sum += weight * (shaderModeSwitch == 3 ? brightPart(color) : color);
    weights += weight;
  }
  return sum / weights;
}

void main() {
  vec3 color = readView();
  if (shaderModeSwitch == 2) {
    color = min(color + bloomStrength * textureLod(colorMap, texCoord, 0.0).rgb, vec3(1.0));
  }
  if (shaderModeSwitch <= 2 && time > 0.0) color = dazzle(color, min(time, 1.0));
  vFragColor = vec4(color, 1.0);
}
