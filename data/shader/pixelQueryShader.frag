#version 330 core

out vec4 vFragColor;

void main() {
  vFragColor = vec4(1.0);
}
