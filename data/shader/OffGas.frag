#version 330 core

in vec4 spriteColor;

uniform sampler2D colorMap0;

out vec4 vFragColor;

void main() {
  vec4 texel = texture(colorMap0, gl_PointCoord);
  // The hot core glows brighter than the texture alone.
  vFragColor = vec4(min(texel.rgb * spriteColor.rgb * 1.5, vec3(1.0)), texel.a * spriteColor.a);
}
