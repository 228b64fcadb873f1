#version 330 core

in vec4 spriteColor;

uniform sampler2D colorMap0;

out vec4 vFragColor;

void main() {
  vec4 texel = texture(colorMap0, gl_PointCoord);
  // The fire texture gives the shape and its flicker; the particle's colour
  // its heat: white-hot, burning, or dark smoke.
  // The sprite's soft edge is opened up a little so that the fireball fills
  // its area even from across the arena.
  vec3 glow = spriteColor.rgb * (0.55 + 0.9 * texel.rgb);
  vFragColor = vec4(min(glow, vec3(1.0)), min(1.4 * texel.a * spriteColor.a, 1.0));
  if (vFragColor.a < 0.01) discard;
}
