#version 330 core

// One glare sprite per vertex, as large as its size says.

in vec3 vertexPosition;
in float flareSize;
in int flareType;
in vec4 flareColor;

uniform mat4 modelViewProjectionMatrix;

flat out int spriteType;
out vec4 spriteColor;

// Pixels across a sprite of size 1.
const float spriteScale = 160.0;

void main() {
  spriteType = flareType;
  spriteColor = flareColor;
  gl_Position = modelViewProjectionMatrix * vec4(vertexPosition, 1.0);
  gl_PointSize = flareSize * spriteScale;
}
