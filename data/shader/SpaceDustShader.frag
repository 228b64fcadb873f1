#version 330 core

in vec4 dustColor;

uniform sampler2D colorMap0;

out vec4 vFragColor;

// Share of the dust texture a point shows: its soft blob, without the
// empty margin around it.
const float blobShare = 0.6;

void main() {
  float shape = texture(colorMap0, 0.5 + (gl_PointCoord - 0.5) * blobShare).a;
  vFragColor = vec4(dustColor.rgb, dustColor.a * shape);
  // Nothing for the see-through rim when drawn without blending.
  if (vFragColor.a < 0.02) discard;
}
