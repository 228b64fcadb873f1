#version 330 core

in vec3 direction;

uniform samplerCube cubeMap;

out vec4 vFragColor;

// The faces hold a little more than a pixel's worth of sky per texel at the
// views' size, so the finest level alone serves; choosing a level for every
// pixel of the sky costs a software rasteriser more than it shows.
void main() {
  vFragColor = vec4(textureLod(cubeMap, direction, 0.0).rgb, 1.0);
}
