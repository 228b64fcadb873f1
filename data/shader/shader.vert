#version 330 core

// Vertex-coloured surfaces and lines, lit per fragment.

in vec3 vertexPosition;
in vec4 vertexColor;
in vec3 vertexNormal;

uniform mat4 modelMatrix;
uniform mat4 modelViewProjectionMatrix;
uniform mat3 normalMatrix;

out vec3 worldPosition;
out vec3 worldNormal;
out vec4 color;
// 1 for surfaces; 0 for lines, whose normal is a marker and not unit length.
flat out float lit;

void main() {
  worldPosition = (modelMatrix * vec4(vertexPosition, 1.0)).xyz;
  worldNormal = normalMatrix * vertexNormal;
  color = vertexColor;
  lit = abs(length(vertexNormal) - 1.0) < 0.01 ? 1.0 : 0.0;
  gl_Position = modelViewProjectionMatrix * vec4(vertexPosition, 1.0);
}
