#version 330 core

// The selection is captured with rasterisation off: this stage never runs,
// but a program needs one.

out vec4 vFragColor;

void main() { vFragColor = vec4(0.0); }
