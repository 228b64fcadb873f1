#version 330 core

// Explosion of a wreck. Mode 2 ages, moves, emits and retires particles and
// writes the survivors back; mode 1 turns each live particle into a glowing
// point. The ten emitters throw out a burst for a moment, then go out.
//
// Record fields: texture coordinates (age or time since the last emission,
// kind: below 0 for an emitter, 1 for a particle, a per-particle random
// value, age of an emitter), colour, normal (velocity of a particle, random
// direction of an emitter), position (world position of a particle, offset
// of an emitter from the wreck).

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
// Four particles per emission interval for as long as the burst lasts; ten
// emitters then stay well within the 1000 records.
const float emissionsPerInterval = 4.0;
const float burstDuration = 1.2;
const float inheritedVelocity = 0.3;
const float minimumSpeed = 4.0;
const float speedRange = 8.0;
// Fraction of its velocity the debris loses per second.
const float drag = 0.6;
const float particleSize = 0.6;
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

// White flash, through orange and red, to fading smoke.
vec4 colorAt(float age) {
  float life = clamp(age / particleOldAge, 0.0, 1.0);
  vec3 fire = mix(vec3(1.0, 0.95, 0.8), vec3(1.0, 0.45, 0.1), clamp(life * 6.0, 0.0, 1.0));
  vec3 smoke = vec3(0.25, 0.22, 0.2);
  return vec4(mix(fire, smoke, smoothstep(0.2, 0.6, life)), pow(1.0 - life, 1.5));
}

void emit(vec3 emitterOffset, vec3 emitterDirection) {
  vec4 emitter = particleTexCoords[0];
  emitter.w += time;
  if (emitter.w > burstDuration) return;
  float interval = timeBetweenGeneratingVertices / emissionsPerInterval;
  float sinceEmission = emitter.x + time;
  int due = min(int(sinceEmission / interval), maxEmissionsPerStep);
  for (int k = 0; k < due; ++k) {
    vec3 seed = emitterDirection + randomNumber.xyz * 17.0 + float(k) * 3.1;
    float speed = minimumSpeed + speedRange * hash(seed.zxy);
    vec3 velocity = shipFlightVector * inheritedVelocity + randomDirection(seed) * speed;
    // Spread over the step, so a step's particles do not sit in one spot.
    float sinceBirth = hash(seed + randomNumber.w) * time;
    vec3 position = shipPosition + emitterOffset + velocity * sinceBirth;
    writeRecord(vec4(sinceBirth, 1.0, hash(seed.yxz), 0.0), colorAt(sinceBirth), velocity,
                vec4(position, 1.0));
  }
  emitter.x = mod(sinceEmission, interval);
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
  // Debris swells as it turns to smoke.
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
