#version 330 core

// The screen quad of the post-process passes.

in vec3 vertexPosition;
in vec4 vertexTexCoords;

uniform mat4 modelViewProjectionMatrix;

out vec2 texCoord;

void main() {
  texCoord = vertexTexCoords.xy;
  gl_Position = modelViewProjectionMatrix * vec4(vertexPosition, 1.0);
}
