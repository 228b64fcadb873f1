#include "scene/SpaceDust.h"

#include "profiling/Profiler.h"

// The field never gains or loses a grain, so no step needs to count them.
SpaceDust::SpaceDust(ShaderManager* shaders)
    : ParticleEffect(MeshId::DustField, shaders, ProgramId::SpaceDust, false) {}

void SpaceDust::update(float dt) {
  const ProfiledPhase phase("update.dust");
  stepParticles(dt, nullptr);
}
