#version 330 core

// The sky cube around the origin, coloured by the direction of each point.

in vec3 vertexPosition;

uniform mat4 modelViewProjectionMatrix;

out vec3 direction;

void main() {
  direction = vertexPosition;
  gl_Position = modelViewProjectionMatrix * vec4(vertexPosition, 1.0);
  // Pinned just inside the far plane: the far corners of the cube lie beyond
  // the camera's reach, and the sky must stay behind everything anyway.
  gl_Position.z = gl_Position.w * 0.99999;
}
