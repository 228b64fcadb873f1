#include "scene/SpaceDust.h"

#include "core/Game.h"
#include "core/Profiler.h"
#include "geometry/Mesh.h"
#include "geometry/MeshManager.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"

SpaceDust::SpaceDust() : Object(meshid::DustField), buffers(mesh) {}

void SpaceDust::activate() {
  Object::activate();
  setParticleDrawingMode();
}

void SpaceDust::update(float dt) {
  const ProfiledPhase phase("update.dust");
  Shader* program = Game::instance()->getShaderManager()->get(program::SpaceDust);
  program->setTime(dt);
  buffers.step(program, static_cast<unsigned>(mesh->getPrimitiveCount()), false);
}
