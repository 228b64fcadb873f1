/*
 * Moves and draws a drifting body with two decorations: each step wraps it round the arena before
 * the physics update, and each draw hangs both parts on its model matrix.
 */
#include "physics/SpaceStation.h"

#include "geometry/Mesh.h"
#include "geometry/MeshManager.h"
#include "physics/Ship.h"
#include "scene/Limes.h"

#include <BulletCollision/Gimpact/btGImpactShape.h>

// The shape comes from the manager's mesh, so the last argument, false, leaves its ownership
// there.
SpaceStation::SpaceStation(PhysicsWorld& world)
    : PhysicalObject(world, MeshId::Station,
                     MeshManager::instance()->loadMesh(MeshId::StationCollision)->getCollisionShape(), 10.0f, false) {
  animatedParts[0].setPosition(-2.5f, 0.0f, 0.0f);
  animatedParts[1].setPosition(2.0f, 0.0f, 0.0f);
}

void SpaceStation::update(float dt) {
  wrapAroundArena(*this, Limes::kHalfSize);
  PhysicalObject::update(dt);
  // Opposite directions.
  animatedParts[0].update(dt);
  animatedParts[1].update(-dt);
}

void SpaceStation::draw(const DrawContext& context) {
  Object::draw(context);
  for (AnimatedTestObject& part : animatedParts) {
    part.activate(context);
    part.draw(context, getModelMatrix());
  }
}
