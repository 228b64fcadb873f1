#version 330 core

flat in int spriteType;
in vec4 spriteColor;

uniform sampler2D colorMap0;
uniform sampler2D colorMap1;
uniform sampler2D colorMap2;
// Tint of the whole flare; its alpha follows the sun's visibility.
uniform vec4 flareColor;

out vec4 vFragColor;

// How much a glare outshines its texture; the blending adds it to the view.
const float glareGain = 1.6;
// Brightness that even the darkest tint keeps.
const float leastTint = 0.35;

// The glare of the sprite's type: 0 a ring, 1 a star, 2 a hexagon.
vec4 glare() {
  if (spriteType == 0) return texture(colorMap0, gl_PointCoord);
  if (spriteType == 1) return texture(colorMap1, gl_PointCoord);
  return texture(colorMap2, gl_PointCoord);
}

// The sprite's own colour at full brightness, so that a dark one still
// shows its hue instead of vanishing.
vec3 tint() {
  float strongest = max(spriteColor.r, max(spriteColor.g, spriteColor.b));
  return spriteColor.rgb / max(strongest, leastTint);
}

void main() {
  vec4 texel = glare();
  vec3 color = texel.rgb * tint() * flareColor.rgb * glareGain;
  vFragColor = vec4(min(color, vec3(1.0)), texel.a * spriteColor.a * flareColor.a);
}
