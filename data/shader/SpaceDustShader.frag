#version 330 core

in vec4 dustColor;

uniform sampler2D colorMap0;

out vec4 vFragColor;

void main() {
  vFragColor = texture(colorMap0, gl_PointCoord) * dustColor;
}
