#version 330 core

// Hands each particle record to the geometry stage unchanged.

in vec3 vertexPosition;
in vec4 vertexColor;
in vec3 vertexNormal;
in vec4 vertexTexCoords;

out vec4 particleTexCoords;
out vec4 particleColor;
out vec3 particleNormal;
out vec4 particlePosition;

void main() {
  particleTexCoords = vertexTexCoords;
  particleColor = vertexColor;
  particleNormal = vertexNormal;
  particlePosition = vec4(vertexPosition, 1.0);
  gl_Position = particlePosition;
}
