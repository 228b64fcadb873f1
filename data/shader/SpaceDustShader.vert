#version 330 core

// Mode 2 drifts every dust record one step and writes it back whole. Mode 1
// draws the grains near the camera as small soft points, brightest close by
// and fading out with depth; every other grain is moved outside the clip
// volume, so that it is dropped before rasterisation and costs no
// fragments.

in vec4 vertexTexCoords;
in vec4 vertexColor;
in vec3 vertexNormal;
in vec3 vertexPosition;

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
// The least alpha the fragment stage keeps (it discards fainter fragments;
// the texture only ever lowers a grain's alpha).
const float faintest = 0.02;
// Outside the clip volume on every axis.
const vec4 culled = vec4(2.0, 2.0, 2.0, 1.0);

// One step of time seconds along the drift; what leaves the arena comes in
// again through the opposite wall.
void simulate() {
  vec3 moved = vertexPosition + vertexNormal * (driftSpeed * time);
  transformFeedbackTextcoord = vertexTexCoords;
  transformFeedbackColor = vertexColor;
  transformFeedbackNormal = vertexNormal;
  transformFeedbackPosition = vec4(mod(moved + arenaHalfSize, 2.0 * arenaHalfSize) - arenaHalfSize, 1.0);
  gl_Position = culled;
}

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

// Most grains lie beyond the fade or behind the camera, and a grain so
// faint that the fragment stage would discard every one of its fragments
// adds nothing to the view: all of them are dropped here, before they cost
// a point on the screen.
void drawGrain() {
  mat4 m = modelViewProjectionMatrix;
  vec4 point = vec4(vertexPosition, 1.0);
  // The view depth alone: the w row of the transform.
  float depth = dot(vec4(m[0][3], m[1][3], m[2][3], m[3][3]), point);
  float pixels = grainSize * pixelsPerUnit() / depth;
  float coverage = min(pixels / smallestPoint, 1.0);
  float alpha = vertexColor.a * fadeAt(depth) * coverage * coverage;
  if (!(alpha >= faintest)) {
    gl_Position = culled;
    gl_PointSize = 1.0;
    dustColor = vec4(0.0);
    return;
  }
  gl_Position = m * point;
  gl_PointSize = clamp(pixels, smallestPoint, largestPoint);
  dustColor = vec4(vertexColor.rgb, alpha);
}

void main() {
  if (shaderModeSwitch == 2) {
    simulate();
  } else {
    drawGrain();
  }
}
