#version 330 core

// Explosion of a wreck. Mode 2 ages, moves, emits and retires particles and
// writes the survivors back; mode 1 turns each live particle into a glowing
// point and drops emitters, burnt-out particles, particles at the lens and,
// close by, most of the fire and smoke (each drawn one stands for the rest)
// before rasterisation.
//
// The ten emitters open with a flash and a burst of fire and sparks, keep
// throwing out fire for a moment, then smoke, and go out. Every particle has
// faded by the time the oldest may live ("particleOldAge").
//
// Record fields: texture coordinates (x: age, or time since the last
// emission; y: below 0 for an emitter, else the particle's kind; z: a random
// value; w: a particle's lifetime, or an emitter's age), colour, normal
// (velocity of a particle, random direction of an emitter), position (world
// position of a particle, offset of an emitter from the wreck).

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

const int maxEmissionsPerStep = 12;
// Kinds of particle.
const float fire = 1.0;
const float spark = 2.0;
const float smoke = 3.0;
const float flash = 4.0;
// Emitter ages (seconds): fire until firePhase, smoke until burnOut.
const float firePhase = 0.45;
const float burnOut = 1.4;
// Particles each emitter opens with, and its rates after that, as shares of
// the emission interval.
const int openingBurst = 8;
const float fireShare = 0.3;
const float smokeShare = 1.2;
const float inheritedVelocity = 0.3;
// The largest sprite, as a share of the picture's height: 64 pixels of the
// 600-pixel view, and as much of a smaller or larger picture.
const float largestShare = 64.0 / 600.0;
// Close by, the fire and smoke would be drawn larger than the largest
// sprite, and hundreds of them pile up over the whole view: there only a
// share of them is drawn, each the more opaque, down to fewestDrawn of them.
// Seen from further away (the sprites no larger than the largest) all are
// drawn as they are.
const float fewestDrawn = 0.3;
// View depths: particles fade out from lensFadeStart to lensFadeEnd and are
// not drawn nearer, where a single one would cover the view.
const float lensFadeStart = 3.0;
const float lensFadeEnd = 1.0;
// Fainter particles add nothing worth their pixels.
const float faintest = 0.01;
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

// Colour and opacity of a kind at a share of its life.
vec4 colorAt(float kind, float life) {
  if (kind == flash) return vec4(1.0, 0.95, 0.8, 1.0 - life * life);
  if (kind == spark) return vec4(mix(vec3(1.0, 0.95, 0.7), vec3(1.0, 0.45, 0.1), life), 1.0 - life);
  if (kind == smoke) return vec4(0.2, 0.18, 0.17, 0.5 * mix(0.1, 1.0, smoothstep(0.0, 0.15, life)) * (1.0 - life));
  vec3 flame = mix(vec3(1.0, 0.95, 0.75), vec3(1.0, 0.55, 0.12), smoothstep(0.0, 0.25, life));
  flame = mix(flame, vec3(0.65, 0.14, 0.05), smoothstep(0.25, 0.6, life));
  flame = mix(flame, vec3(0.16, 0.14, 0.13), smoothstep(0.6, 1.0, life));
  return vec4(flame, pow(1.0 - life, 1.2));
}

// World size of a kind at a share of its life; r varies it per particle.
float sizeAt(float kind, float life, float r) {
  if (kind == flash) return 7.0 + 6.0 * life;
  if (kind == spark) return 0.25;
  if (kind == smoke) return (1.8 + 2.7 * life) * (0.8 + 0.4 * r);
  return (1.3 + 3.0 * sqrt(life)) * (0.8 + 0.4 * r);
}

// Velocity lost per second.
float dragOf(float kind) {
  if (kind == spark) return 0.4;
  if (kind == smoke) return 0.6;
  return 1.8;
}

// Speed range and lifetime range of a kind.
vec4 rangesOf(float kind) {
  if (kind == flash) return vec4(0.0, 0.0, 0.35, 0.45);
  if (kind == spark) return vec4(14.0, 24.0, 0.5, 1.2);
  if (kind == smoke) return vec4(0.5, 2.5, 2.5, 4.0);
  return vec4(3.0, 9.0, 1.0, 2.2);
}

// The kind of the k-th particle an emitter of age releases.
float kindOf(int k, float age, float r) {
  if (age == 0.0 && k == 0) return flash;
  if (age >= firePhase) return smoke;
  return r < 0.25 ? spark : fire;
}

// One new particle of the step, released sinceBirth ago by an emitter that
// was then bornAt old.
void release(int k, float bornAt, float sinceBirth, vec3 emitterOffset, vec3 emitterDirection) {
  vec3 seed = emitterDirection + randomNumber.xyz * 17.0 + float(k) * 3.1;
  float r = hash(seed.yxz);
  float kind = kindOf(k, bornAt, hash(seed + randomNumber.w));
  vec4 ranges = rangesOf(kind);
  vec3 velocity = shipFlightVector * inheritedVelocity +
                  randomDirection(seed) * mix(ranges.x, ranges.y, hash(seed.zxy));
  float lifetime = min(mix(ranges.z, ranges.w, r), particleOldAge - bornAt);
  vec3 position = shipPosition + emitterOffset + velocity * sinceBirth;
  writeRecord(vec4(sinceBirth, kind, r, lifetime), colorAt(kind, sinceBirth / lifetime), velocity,
              vec4(position, 1.0));
}

void emit(vec3 emitterOffset, vec3 emitterDirection) {
  vec4 emitter = particleTexCoords[0];
  float age = emitter.w;
  if (age >= burnOut) return;
  float interval = timeBetweenGeneratingVertices * (age < firePhase ? fireShare : smokeShare);
  float sinceEmission = emitter.x + time;
  int due = int(sinceEmission / interval);
  int opening = age == 0.0 ? openingBurst : 0;
  int count = min(due + opening, maxEmissionsPerStep);
  float newest = mod(sinceEmission, interval);
  for (int k = 0; k < count; ++k) {
    float sinceBirth = k < opening ? time : min(newest + float(k - opening) * interval, time);
    release(k, age + time - sinceBirth, sinceBirth, emitterOffset, emitterDirection);
  }
  emitter.x = newest;
  emitter.w = age + time;
  writeRecord(emitter, particleColor[0], emitterDirection, particlePosition[0]);
}

void simulate() {
  vec4 record = particleTexCoords[0];
  if (record.y < 0.0) {
    emit(particlePosition[0].xyz, particleNormal[0]);
    return;
  }
  float age = record.x + time;
  if (age >= record.w) return;
  vec3 velocity = particleNormal[0] * exp(-dragOf(record.y) * time);
  vec3 position = particlePosition[0].xyz + velocity * time;
  writeRecord(vec4(age, record.yzw), colorAt(record.y, age / record.w), velocity, vec4(position, 1.0));
}

// Pixels per world unit at depth 1 (the model matrix is the identity).
float pixelsPerUnit() {
  mat4 m = modelViewProjectionMatrix;
  return length(vec3(m[0][1], m[1][1], m[2][1])) * 0.5 * float(framebufferHeight);
}

// Whether a particle is drawn when only a share is: a second random value
// of it, kept for its life, so that the same ones stay; one whose turn comes
// or goes as the wreck moves in the view fades over a tenth of the range.
float drawnPart(float random, float share) {
  float pick = 0.9 * fract(random * 97.0);
  return clamp((share - pick) * 10.0, 0.0, 1.0);
}

void draw() {
  vec4 record = particleTexCoords[0];
  if (record.y < 0.0) return;
  vec4 position = modelViewProjectionMatrix * vec4(particlePosition[0].xyz, 1.0);
  if (position.w <= lensFadeEnd) return;
  float size = sizeAt(record.y, clamp(record.x / record.w, 0.0, 1.0), record.z);
  float pixels = size * pixelsPerUnit() / position.w;
  float largest = largestShare * float(framebufferHeight);
  // The flash stays whole: a few sprites, and the burst's brightest moment.
  float share = record.y == flash ? 1.0 : clamp(largest / pixels, fewestDrawn, 1.0);
  // As opaque as the particles it stands for together.
  float alpha = 1.0 - pow(1.0 - particleColor[0].a, 1.0 / share);
  alpha *= drawnPart(record.z, share) * smoothstep(lensFadeEnd, lensFadeStart, position.w);
  if (alpha < faintest) return;
  spriteColor = vec4(particleColor[0].rgb, alpha);
  gl_Position = position;
  gl_PointSize = clamp(pixels, 1.0, largest);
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
