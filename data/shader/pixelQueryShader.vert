#version 330 core

// Only counts samples; colour and depth writes are off while it draws.

in vec3 vertexPosition;

uniform mat4 modelViewProjectionMatrix;

void main() {
  gl_Position = modelViewProjectionMatrix * vec4(vertexPosition, 1.0);
}
