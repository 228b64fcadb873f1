#version 330 core

// Mode 2 moves every dust record one step and writes it back; mode 1 draws
// the records as points that shrink with distance.

in vec3 vertexPosition;
in vec4 vertexColor;
in vec3 vertexNormal;
in vec4 vertexTexCoords;

uniform mat4 modelViewProjectionMatrix;
uniform int shaderModeSwitch;
uniform float time;
uniform int framebufferHeight;

out vec4 transformFeedbackTextcoord;
out vec4 transformFeedbackColor;
out vec3 transformFeedbackNormal;
out vec4 transformFeedbackPosition;
out vec4 dustColor;

// Units per second along the record's normal.
const float driftSpeed = 0.3;
const float arenaHalfSize = 100.0;
// World size of a grain and the projection's scale at a 70 degree view.
const float grainSize = 0.25;
const float projectionScale = 0.71;

// Moves a point along its drift; what leaves the arena re-enters opposite.
vec3 drift(vec3 position) {
  vec3 moved = position + vertexNormal * driftSpeed * time;
  return mod(moved + arenaHalfSize, 2.0 * arenaHalfSize) - arenaHalfSize;
}

void main() {
  transformFeedbackTextcoord = vertexTexCoords;
  transformFeedbackColor = vertexColor;
  transformFeedbackNormal = vertexNormal;
  transformFeedbackPosition = vec4(vertexPosition, 1.0);
  if (shaderModeSwitch == 2) transformFeedbackPosition.xyz = drift(vertexPosition);

  dustColor = vertexColor;
  gl_Position = modelViewProjectionMatrix * vec4(vertexPosition, 1.0);
  float pixels = grainSize * projectionScale * float(framebufferHeight) / max(gl_Position.w, 0.1);
  gl_PointSize = clamp(pixels, 1.0, 16.0);
}
