#include "scene/SpaceDust.h"

#include "core/Profiler.h"
#include "geometry/MeshManager.h"

// The dust never dies and is never born: its count needs no read-back.
SpaceDust::SpaceDust(ShaderManager* shaders)
    : ParticleEffect(MeshId::DustField, shaders, ProgramId::SpaceDust, false) {}

void SpaceDust::update(float dt) {
  const ProfiledPhase phase("update.dust");
  stepParticles(dt, nullptr);
}
