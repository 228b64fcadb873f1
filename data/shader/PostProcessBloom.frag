#version 330 core

// Mode 3: bright parts of the small view, blurred horizontally.
// Mode 4: the mode-3 result blurred vertically.
// Mode 2: the full view with the blurred glow added.
// Mode 1: the full view dazzled by the flare's intensity ("time"): a warm
// veil over everything and bright parts that flare up.
// Every rectangle texture read has the size of the target being written, so
// it is read at the fragment's own pixel.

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

// Gaussian-weighted sum along one axis; bright pass optional.
vec3 blur(vec2 axis, bool brightOnly) {
  vec3 sum = vec3(0.0);
  float weights = 0.0;
  for (int i = -blurRadius; i <= blurRadius; ++i) {
    float weight = exp(-float(i * i) / (0.5 * float(blurRadius * blurRadius)));
    vec3 color = texture(colorMapRect, gl_FragCoord.xy + axis * float(i)).rgb;
    sum += weight * (brightOnly ? brightPart(color) : color);
    weights += weight;
  }
  return sum / weights;
}

// Looking into the sun: the view seen through a bright veil (a screen blend),
// its bright parts brighter still.
vec3 dazzle(vec3 view, float intensity) {
  vec3 veiled = 1.0 - (1.0 - view) * (1.0 - intensity * veilStrength * veilColor);
  return min(veiled + intensity * dazzleStrength * brightPart(view), vec3(1.0));
}

void main() {
  if (shaderModeSwitch == 3) {
    vFragColor = vec4(blur(vec2(1.0, 0.0), true), 1.0);
  } else if (shaderModeSwitch == 4) {
    vFragColor = vec4(blur(vec2(0.0, 1.0), false), 1.0);
  } else if (shaderModeSwitch == 2) {
    vec3 view = texture(colorMapRect, gl_FragCoord.xy).rgb;
    vec3 glow = texture(colorMap, texCoord).rgb;
    vFragColor = vec4(min(view + bloomStrength * glow, vec3(1.0)), 1.0);
  } else {
    vFragColor = vec4(dazzle(texture(colorMapRect, gl_FragCoord.xy).rgb, clamp(time, 0.0, 1.0)), 1.0);
  }
}
