#pragma once

#include <glm/glm.hpp>

class Mesh;

// Mesh id of objects that have no mesh.
constexpr int kNoMesh = 4;

// Anything placed in the scene: a shared mesh and a model matrix, with the
// transforms every scene object shares and a per-frame update hook.
class Object {
 public:
  explicit Object(int meshId);
  virtual ~Object();

  // Binds the mesh's vertex array for the draw that follows.
  virtual void activate();
  // Draws the mesh under a parent transform with the current program.
  virtual void draw(const glm::mat4& viewProjection, const glm::mat4& parent);
  virtual void draw(const glm::mat4& viewProjection);
  // Steps the object by dt seconds; nothing for a plain object.
  virtual void update(float dt);
  virtual void setModelMatrix(const glm::mat4& matrix);
  virtual glm::mat4 getModelMatrix() const;
  virtual glm::vec3 getPosition() const;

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

 protected:
  Mesh* mesh = nullptr;
  glm::mat4 modelMatrix{1.0f};
};

// rotation(angle, axis) of the game's conventions, angle in degrees.
glm::mat4 rotation(float degrees, const glm::vec3& axis);

// min + u * (max - min) with u drawn from rand() over 0..32767; both ends
// can come out.
float randomFloat(float min, float max);
