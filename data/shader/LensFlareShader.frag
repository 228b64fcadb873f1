#version 330 core

flat in int spriteType;
in vec4 spriteColor;

uniform sampler2D colorMap0;
uniform sampler2D colorMap1;
uniform sampler2D colorMap2;
// Tint of the whole flare; its alpha follows the sun's visibility.
uniform vec4 flareColor;

out vec4 vFragColor;

vec4 glare() {
  if (spriteType == 0) return texture(colorMap0, gl_PointCoord);
  if (spriteType == 1) return texture(colorMap1, gl_PointCoord);
  return texture(colorMap2, gl_PointCoord);
}

void main() {
  vFragColor = glare() * spriteColor * flareColor;
}
