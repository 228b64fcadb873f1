/*
 * Holds the transform and mesh pointer that scene objects share. Position, scale and rotation
 * changes all go through the virtual setModelMatrix, so a subclass that overrides it sees each of
 * them. Drawing takes two calls, activate to bind the vertex array and then draw, and both report
 * and return when there is no mesh.
 */
#include "scene/Object.h"

#include "geometry/Mesh.h"
#include "geometry/MeshManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <iostream>

glm::mat4 rotation(float degrees, const glm::vec3& axis) {
  return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis);
}

namespace {
std::uint64_t s_objectsMade = 0;
}

// The counter is read before it is raised, so the first object gets index 0 and no index is reused
// when objects are destroyed.
Object::Object(MeshId meshId) : creation(s_objectsMade++) {
  if (meshId != MeshId::None) mesh = MeshManager::instance()->loadMesh(meshId);
}

Object::~Object() = default;

void Object::activate(const DrawContext& context) {
  if (!mesh) {
    std::cerr
        << "Trying to activate an object without a mesh. this is weird, most probably a bug and I'm going to die.."
        << std::endl;
    return;
  }
  mesh->bindVertexArray(context);
}

void Object::draw(const DrawContext& context, const glm::mat4& parent) {
  if (!mesh) {
    std::cerr << "Trying to draw an object without a mesh. this is weird, most probably a bug and I'm going to die.."
              << std::endl;
    return;
  }
  mesh->draw(parent * modelMatrix, context);
}

// Dispatches virtually, so a subclass's two-argument draw is used here too.
void Object::draw(const DrawContext& context) { draw(context, glm::mat4(1.0f)); }

void Object::update(float) {}

void Object::setModelMatrix(const glm::mat4& matrix) { modelMatrix = matrix; }

glm::mat4 Object::getModelMatrix() const { return modelMatrix; }

glm::vec3 Object::getPosition() const { return glm::vec3(modelMatrix[3]); }

void Object::setPosition(float x, float y, float z) {
  glm::mat4 m = getModelMatrix();
  // Column 3 holds the translation; the other columns, with turn and scale, stay as they were.
  m[3][0] = x;
  m[3][1] = y;
  m[3][2] = z;
  setModelMatrix(m);
}

void Object::scale(float sx, float sy, float sz) {
  // The physics library keeps rigid transforms only; the scale lands in the
  // body's basis.
  if (hasRigidBody())
    std::cout << "Object::scale(): Warning, scaling an PhysicalObject, this is not supported by bullet, so weird "
                 "things might happen. "
              << std::endl;
  // Multiplied from the right, the scale acts before the existing transform: an object at (3, 0,
  // 0) scaled by 2 stays at (3, 0, 0).
  setModelMatrix(modelMatrix * glm::scale(glm::mat4(1.0f), glm::vec3(sx, sy, sz)));
}

void Object::rotateX(float degrees) { setModelMatrix(modelMatrix * rotation(degrees, glm::vec3(1.0f, 0.0f, 0.0f))); }

void Object::rotateY(float degrees) { setModelMatrix(modelMatrix * rotation(degrees, glm::vec3(0.0f, 1.0f, 0.0f))); }

void Object::rotateZ(float degrees) { setModelMatrix(modelMatrix * rotation(degrees, glm::vec3(0.0f, 0.0f, 1.0f))); }

void Object::setTextureFilter(int mode) {
  if (mesh) mesh->setTextureFilter(mode);
}
