#version 330 core

// Draws the dust grains near the camera as small soft points, brightest close
// by and fading out with depth; every other grain is moved outside the clip
// volume, so that it is dropped before rasterisation and costs no fragments.
// The records come drifted and already narrowed to the grains either view
// may show.

in vec3 vertexPosition;
in vec4 vertexColor;

uniform mat4 modelViewProjectionMatrix;
uniform int framebufferHeight;

out vec4 dustColor;

// World size of a grain.
const float grainSize = 0.15;
// View depths: grains fade in from nearFadeStart to nearFadeEnd, keep full
// strength up to fadeStart and are gone at fadeEnd.
const float nearFadeStart = 0.5;
const float nearFadeEnd = 2.0;
const float fadeStart = 20.0;
const float fadeEnd = 50.0;
// Point sizes in pixels; a grain smaller than the smallest point is drawn
// at that size with its brightness spread over it.
const float smallestPoint = 1.5;
const float largestPoint = 8.0;
// Outside the clip volume on every axis.
const vec4 culled = vec4(2.0, 2.0, 2.0, 1.0);

// Strength by view depth: none at the lens, full nearby, none far away.
float fadeAt(float depth) {
  return smoothstep(nearFadeStart, nearFadeEnd, depth) * (1.0 - smoothstep(fadeStart, fadeEnd, depth));
}

// Pixels per world unit at depth 1: the projection's vertical scale (the
// length of the matrix's y row, the model matrix being the identity) times
// half the picture's height.
float pixelsPerUnit() {
  mat4 m = modelViewProjectionMatrix;
  return length(vec3(m[0][1], m[1][1], m[2][1])) * 0.5 * float(framebufferHeight);
}

void main() {
  vec4 position = modelViewProjectionMatrix * vec4(vertexPosition, 1.0);
  float fade = fadeAt(position.w);
  if (fade <= 0.0) {
    gl_Position = culled;
    gl_PointSize = 1.0;
    dustColor = vec4(0.0);
    return;
  }
  float pixels = grainSize * pixelsPerUnit() / position.w;
  float coverage = min(pixels / smallestPoint, 1.0);
  gl_Position = position;
  gl_PointSize = clamp(pixels, smallestPoint, largestPoint);
  dustColor = vec4(vertexColor.rgb, vertexColor.a * fade * coverage * coverage);
}
