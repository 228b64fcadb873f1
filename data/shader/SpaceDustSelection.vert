#version 330 core

// Where every dust grain has drifted to after "time" seconds, and whether
// either view can show it. The records keep the field's start; a grain's
// place follows from its start, its drift and the time, so no record is
// ever rewritten and only the grains a view may show are drawn.

in vec3 vertexPosition;
in vec4 vertexColor;
in vec3 vertexNormal;
in vec4 vertexTexCoords;

// Seconds the field has drifted.
uniform float time;
// The two cameras' view-projection matrices.
uniform mat4 viewProjections[2];

out vec4 grainTexCoords;
out vec4 grainColor;
out vec3 grainNormal;
out vec4 grainPosition;
out float grainSeen;

// Units per second along the record's normal.
const float driftSpeed = 0.3;
const float arenaHalfSize = 100.0;
// The view depths the drawing shows grains at (its nearFadeStart and fadeEnd).
const float nearestShown = 0.5;
const float farthestShown = 50.0;
// Share of the view depth a grain may lie outside the picture's edge and
// still be kept: its point, up to 8 pixels wide, may reach into the picture.
const float edgeMargin = 1.25;

// A point drifts along its normal; what leaves the arena re-enters opposite.
vec3 drifted() {
  vec3 moved = vertexPosition + vertexNormal * driftSpeed * time;
  return mod(moved + arenaHalfSize, 2.0 * arenaHalfSize) - arenaHalfSize;
}

// Whether the view can show a grain at this world position.
bool inView(mat4 viewProjection, vec3 position) {
  vec4 clip = viewProjection * vec4(position, 1.0);
  float reach = clip.w * edgeMargin;
  return clip.w > nearestShown && clip.w < farthestShown && abs(clip.x) <= reach && abs(clip.y) <= reach;
}

void main() {
  vec3 position = drifted();
  grainTexCoords = vertexTexCoords;
  grainColor = vertexColor;
  grainNormal = vertexNormal;
  grainPosition = vec4(position, 1.0);
  grainSeen = inView(viewProjections[0], position) || inView(viewProjections[1], position) ? 1.0 : 0.0;
}
