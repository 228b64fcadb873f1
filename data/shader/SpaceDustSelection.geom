#version 330 core

// Passes on the grains either view can show; the rest are dropped, so the
// captured buffer holds only those, packed.

layout(points) in;
layout(points, max_vertices = 1) out;

in vec4 grainTexCoords[];
in vec4 grainColor[];
in vec3 grainNormal[];
in vec4 grainPosition[];
in float grainSeen[];

out vec4 transformFeedbackTextcoord;
out vec4 transformFeedbackColor;
out vec3 transformFeedbackNormal;
out vec4 transformFeedbackPosition;

void main() {
  if (grainSeen[0] < 0.5) return;
  transformFeedbackTextcoord = grainTexCoords[0];
  transformFeedbackColor = grainColor[0];
  transformFeedbackNormal = grainNormal[0];
  transformFeedbackPosition = grainPosition[0];
  gl_Position = grainPosition[0];
  EmitVertex();
}
