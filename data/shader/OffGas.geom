#version 330 core

// Exhaust jet. Mode 2 ages, moves, emits and retires particles and writes the
// survivors back; mode 1 turns each live particle into a glowing point and
// drops emitters, burnt-out particles, particles at the lens and most of the
// large ones that pile up (each drawn one stands for the rest) before
// rasterisation.
//
// Record fields: texture coordinates (x: age, or time since the last
// emission; y: below 0 for the ten emitters, 1 for a particle; z: a random
// value; w: a particle's lifetime, 1 once an emitter has its phase), colour,
// normal (velocity of a particle, random direction of an emitter), position
// (world position of a particle, offset of an emitter from the engine).

layout(points) in;
// One record passed on plus up to twelve new particles.
layout(points, max_vertices = 13) out;

in vec4 particleTexCoords[];
in vec4 particleColor[];
in vec3 particleNormal[];
in vec4 particlePosition[];

uniform mat4 modelViewProjectionMatrix;
uniform int shaderModeSwitch;
uniform float time;
uniform vec4 randomNumber;
uniform float timeBetweenGeneratingVertices;
uniform float particleOldAge;
uniform vec3 shipPosition;
uniform vec3 shipFlightVector;
uniform int framebufferHeight;

out vec4 transformFeedbackTextcoord;
out vec4 transformFeedbackColor;
out vec3 transformFeedbackNormal;
out vec4 transformFeedbackPosition;
out vec4 spriteColor;

// Each emitter releases one and a half particles per emission interval, 30
// a second; twelve a step keep up down to two and a half frames a second.
const float releasesPerInterval = 1.5;
const int maxEmissionsPerStep = 12;
// Share of the ship's velocity the gas keeps; the rest, and the exhaust
// speed, carry it backwards out of the engine.
const float inheritedVelocity = 0.5;
const float exhaustSpeed = 4.0;
// Wide enough that the few sprites drawn near the nozzle (see fullShare)
// still fill the flame's width.
const float spreadSpeed = 0.5;
const float shortestLife = 0.3;
const float longestLife = 0.6;
// World size of a particle leaving the nozzle, and the share it keeps at the
// end of its life: the flame tapers away from the engine.
const float nozzleSize = 0.45;
const float tailShare = 0.3;
// The largest sprite, as a share of the picture's height: 64 pixels of the
// 600-pixel view, and as much of a smaller or larger picture.
const float largestShare = 64.0 / 600.0;
// Along a jet a dozen or more sprites cover each pixel, and seen from
// behind all of them pile onto the nozzle. Sprites up to fullShare of the
// picture's height (the tail's, a distant ship's) are all drawn; of larger
// ones (near the nozzle, near the camera) only a share, the smaller the
// larger they are, down to fewestDrawn: those drawn are the more opaque,
// brighter and a little larger, so that the jet looks much the same and
// blends far fewer pixels.
const float fullShare = 6.0 / 600.0;
const float fewestDrawn = 0.2;
const float brighterWhenFew = 0.4;
const float largerWhenFew = 0.25;
// View depths: particles fade out from lensFadeStart to lensFadeEnd and are
// not drawn nearer, where a jet streaming past the camera would cover the
// view with large sprites.
const float lensFadeStart = 4.0;
const float lensFadeEnd = 1.5;
// Fainter particles add nothing worth their pixels.
const float faintest = 0.02;
// The physics moves a ship by at most seven steps of 1/60 s a frame.
const float longestShipMove = 7.0 / 60.0;
// Outside the clip volume on every axis.
const vec4 culled = vec4(2.0, 2.0, 2.0, 1.0);

float hash(vec3 seed) {
  return fract(sin(dot(seed, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
}

vec3 randomDirection(vec3 seed) {
  float z = hash(seed) * 2.0 - 1.0;
  float angle = hash(seed.yzx + 1.7) * 6.2831853;
  float r = sqrt(max(1.0 - z * z, 0.0));
  return vec3(r * cos(angle), r * sin(angle), z);
}

void writeRecord(vec4 texCoords, vec4 color, vec3 normal, vec4 position) {
  transformFeedbackTextcoord = texCoords;
  transformFeedbackColor = color;
  transformFeedbackNormal = normal;
  transformFeedbackPosition = position;
  spriteColor = color;
  gl_Position = culled;
  EmitVertex();
  EndPrimitive();
}

// White-hot at the nozzle, through yellow and orange to a fading red. The
// opacity is that of a flame of 40 particles a second of 0.9 at the nozzle,
// drawn with 30 a second.
vec4 colorAt(float life) {
  vec3 hot = mix(vec3(1.0, 0.97, 0.8), vec3(1.0, 0.6, 0.15), smoothstep(0.0, 0.35, life));
  vec3 glow = mix(hot, vec3(0.7, 0.12, 0.04), smoothstep(0.35, 1.0, life));
  return vec4(glow, 1.0 - pow(1.0 - 0.9 * pow(1.0 - life, 1.5), 4.0 / 3.0));
}

// The flight direction, or none when the ship stands still.
vec3 flightDirection() {
  float speed = length(shipFlightVector);
  return speed > 0.001 ? shipFlightVector / speed : vec3(0.0);
}

// Time between two releases of one emitter.
float releaseInterval() {
  return timeBetweenGeneratingVertices / releasesPerInterval;
}

// Releases the particles due since the last step, the newest first when
// there are more than a step may write. Each is placed where it has got to
// by the end of the step, when the engine, which released it from further
// back, has moved on with the ship (the physics steps the ship after this).
void emit(vec4 emitter, vec3 emitterOffset, vec3 emitterDirection) {
  float interval = releaseInterval();
  float sinceEmission = emitter.x + time;
  float newest = mod(sinceEmission, interval);
  int due = min(int(sinceEmission / interval), maxEmissionsPerStep);
  vec3 exhaust = shipFlightVector * inheritedVelocity - flightDirection() * exhaustSpeed;
  for (int k = 0; k < due; ++k) {
    vec3 seed = emitterDirection + randomNumber.xyz * 17.0 + float(k) * 3.1;
    vec3 velocity = exhaust + randomDirection(seed) * spreadSpeed;
    float sinceBirth = min(newest + float(k) * interval, time);
    vec3 releasedAt = shipPosition + emitterOffset + shipFlightVector * (min(time, longestShipMove) - sinceBirth);
    float life = mix(shortestLife, longestLife, hash(seed.zxy + randomNumber.w));
    writeRecord(vec4(sinceBirth, 1.0, hash(seed.yxz), life), colorAt(sinceBirth / life), velocity,
                vec4(releasedAt + velocity * sinceBirth, 1.0));
  }
  emitter.x = newest;
  writeRecord(emitter, particleColor[0], emitterDirection, particlePosition[0]);
}

// The first step spreads the emitters over one release interval, so that
// they take turns.
vec4 phased(vec4 emitter, vec3 emitterDirection) {
  if (emitter.w == 0.0) {
    emitter.x = hash(emitterDirection) * releaseInterval();
    emitter.w = 1.0;
  }
  return emitter;
}

void simulate() {
  vec4 record = particleTexCoords[0];
  if (record.y < 0.0) {
    emit(phased(record, particleNormal[0]), particlePosition[0].xyz, particleNormal[0]);
    return;
  }
  float age = record.x + time;
  float life = min(record.w, particleOldAge);
  if (age >= life) return;
  vec3 velocity = particleNormal[0];
  vec3 position = particlePosition[0].xyz + velocity * time;
  writeRecord(vec4(age, record.yzw), colorAt(age / life), velocity, vec4(position, 1.0));
}

// Pixels per world unit at depth 1 (the model matrix is the identity).
float pixelsPerUnit() {
  mat4 m = modelViewProjectionMatrix;
  return length(vec3(m[0][1], m[1][1], m[2][1])) * 0.5 * float(framebufferHeight);
}

// Whether a particle is drawn when only a share is: a second random value
// of it, kept for its life, so that the same ones stay; one whose turn comes
// or goes as the share changes fades over a tenth of the range.
float drawnPart(float random, float share) {
  float pick = 0.9 * fract(random * 97.0);
  return clamp((share - pick) * 10.0, 0.0, 1.0);
}

void draw() {
  vec4 record = particleTexCoords[0];
  if (record.y < 0.0) return;
  vec4 position = modelViewProjectionMatrix * vec4(particlePosition[0].xyz, 1.0);
  if (position.w <= lensFadeEnd) return;
  float life = clamp(record.x / record.w, 0.0, 1.0);
  float size = nozzleSize * (0.8 + 0.4 * record.z) * mix(1.0, tailShare, life);
  float height = float(framebufferHeight);
  float pixels = size * pixelsPerUnit() / position.w;
  float share = clamp(fullShare * height / pixels, fewestDrawn, 1.0);
  // As opaque as the particles it stands for together.
  float alpha = 1.0 - pow(1.0 - particleColor[0].a, 1.0 / share);
  alpha *= drawnPart(record.z, share) * smoothstep(lensFadeEnd, lensFadeStart, position.w);
  if (alpha < faintest) return;
  // Hot sprites over each other burn white (the fragment stage clamps).
  float few = 1.0 - share;
  spriteColor = vec4(particleColor[0].rgb * (1.0 + brighterWhenFew * few), alpha);
  gl_Position = position;
  gl_PointSize = clamp(pixels * (1.0 + largerWhenFew * few), 1.0, largestShare * height);
  EmitVertex();
  EndPrimitive();
}

void main() {
  if (shaderModeSwitch == 2) {
    simulate();
  } else {
    draw();
  }
}
