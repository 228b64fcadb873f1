#version 330 core

in vec3 direction;

uniform samplerCube cubeMap;

out vec4 vFragColor;

void main() {
  vFragColor = vec4(texture(cubeMap, direction).rgb, 1.0);
}
