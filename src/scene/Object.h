#pragma once

#include "geometry/MeshId.h"
#include "render/DrawContext.h"

#include <glm/glm.hpp>

#include <cstdint>

class Mesh;

// Anything placed in the scene: a shared mesh and a model matrix, with the
// transforms every scene object shares and a per-frame update hook.
class Object {
 public:
  explicit Object(MeshId meshId);
  virtual ~Object();
  // A copy would share its original's place in the creation order.
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Binds the mesh's vertex array for the draw that follows.
  virtual void activate(const DrawContext& context);
  // Draws the mesh under a parent transform with the context's program.
  virtual void draw(const DrawContext& context, const glm::mat4& parent);
  virtual void draw(const DrawContext& context);
  // Steps the object by dt seconds; nothing for a plain object.
  virtual void update(float dt);
  virtual void setModelMatrix(const glm::mat4& matrix);
  virtual glm::mat4 getModelMatrix() const;
  virtual glm::vec3 getPosition() const;
  // Whether a rigid body moves the object, which keeps rigid transforms only.
  virtual bool hasRigidBody() const { return false; }

  // Moves the object without turning or scaling it.
  void setPosition(float x, float y, float z);
  void setPosition(const glm::vec3& position) { setPosition(position.x, position.y, position.z); }
  // Scales along the object's own axes.
  void scale(float sx, float sy, float sz);
  // Turn about the object's own axes through its own origin (degrees).
  void rotateX(float degrees);
  void rotateY(float degrees);
  void rotateZ(float degrees);

  Mesh* getMesh() const { return mesh; }
  // Minification filter 0..5 for the mesh's textures.
  void setTextureFilter(int mode);
  // How many objects were made before this one in the run.
  std::uint64_t creationIndex() const { return creation; }

 protected:
  Mesh* mesh = nullptr;
  glm::mat4 modelMatrix{1.0f};

 private:
  const std::uint64_t creation;
};

// Orders objects by when they were made. Registries walked in this order
// hand out their random numbers alike in every run, where the objects'
// addresses would order them differently each time.
struct CreationOrder {
  bool operator()(const Object* a, const Object* b) const { return a->creationIndex() < b->creationIndex(); }
};

// rotation(angle, axis) of the game's conventions, angle in degrees.
glm::mat4 rotation(float degrees, const glm::vec3& axis);
