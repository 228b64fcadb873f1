#version 330 core

// Exhaust jet. Mode 2 ages, moves, emits and retires particles and writes the
// survivors back; mode 1 turns each live particle into a glowing point.
//
// Record fields: texture coordinates (age or time since the last emission,
// kind: below 0 for the ten emitters, 1 for a particle, a per-particle random
// value, unused), colour, normal (velocity of a particle, random direction of
// an emitter), position (world position of a particle, offset of an emitter
// from the emitter point).

layout(points) in;
// One record passed on plus up to four new particles.
layout(points, max_vertices = 5) out;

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

const int maxEmissionsPerStep = 4;
// Share of the ship's velocity the gas keeps: it falls behind the engine.
const float inheritedVelocity = 0.5;
const float spreadSpeed = 0.6;
// Fraction of its velocity the gas loses per second.
const float drag = 0.5;
const float particleSize = 0.4;
const float projectionScale = 0.71;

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
  gl_Position = position;
  EmitVertex();
  EndPrimitive();
}

// White-hot at the nozzle, cooling to a fading orange.
vec4 colorAt(float age) {
  vec3 hot = mix(vec3(1.0, 0.95, 0.7), vec3(1.0, 0.4, 0.1), clamp(age * 3.0, 0.0, 1.0));
  return vec4(hot, exp(-age * 2.5));
}

void emit(vec3 emitterOffset, vec3 emitterDirection) {
  float sinceEmission = particleTexCoords[0].x + time;
  int due = min(int(sinceEmission / timeBetweenGeneratingVertices), maxEmissionsPerStep);
  for (int k = 0; k < due; ++k) {
    vec3 seed = emitterDirection + randomNumber.xyz * 17.0 + float(k) * 3.1;
    vec3 velocity = shipFlightVector * inheritedVelocity + randomDirection(seed) * spreadSpeed;
    // Spread over the step, so a step's particles do not sit in one spot.
    float sinceBirth = hash(seed + randomNumber.w) * time;
    vec3 position = shipPosition + emitterOffset + velocity * sinceBirth;
    writeRecord(vec4(sinceBirth, 1.0, hash(seed.zxy), 0.0), colorAt(sinceBirth), velocity, vec4(position, 1.0));
  }
  vec4 emitter = particleTexCoords[0];
  emitter.x = mod(sinceEmission, timeBetweenGeneratingVertices);
  writeRecord(emitter, particleColor[0], emitterDirection, particlePosition[0]);
}

void simulate() {
  vec4 record = particleTexCoords[0];
  if (record.y < 0.0) {
    emit(particlePosition[0].xyz, particleNormal[0]);
    return;
  }
  float age = record.x + time;
  if (age > particleOldAge) return;
  vec3 velocity = particleNormal[0] * exp(-drag * time);
  vec3 position = particlePosition[0].xyz + velocity * time;
  writeRecord(vec4(age, record.yzw), colorAt(age), velocity, vec4(position, 1.0));
}

void draw() {
  if (particleTexCoords[0].y < 0.0) return;
  spriteColor = particleColor[0];
  gl_Position = modelViewProjectionMatrix * vec4(particlePosition[0].xyz, 1.0);
  float size = particleSize * (0.7 + 0.6 * particleTexCoords[0].z) * (1.0 + particleTexCoords[0].x);
  gl_PointSize = clamp(size * projectionScale * float(framebufferHeight) / max(gl_Position.w, 0.1), 1.0, 64.0);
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
