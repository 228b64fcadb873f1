#version 330 core

// Textured surfaces, lit per fragment and mirroring the environment.

in vec3 vertexPosition;
in vec4 vertexColor;
in vec3 vertexNormal;
in vec4 vertexTexCoords;

uniform mat4 modelMatrix;
uniform mat4 modelViewProjectionMatrix;
uniform mat3 normalMatrix;

out vec3 worldPosition;
out vec3 worldNormal;
out vec4 color;
out vec2 texCoord;

void main() {
  worldPosition = (modelMatrix * vec4(vertexPosition, 1.0)).xyz;
  worldNormal = normalMatrix * vertexNormal;
  color = vertexColor;
  texCoord = vertexTexCoords.xy;
  gl_Position = modelViewProjectionMatrix * vec4(vertexPosition, 1.0);
}
