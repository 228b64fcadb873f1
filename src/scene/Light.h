#pragma once

#include "render/Shader.h"
#include "scene/Object.h"

// The scene's point light; it has no mesh and is never drawn.
class Light : public Object {
 public:
  Light() : Object(MeshId::None) {}

  void setAmbient(float r, float g, float b) { ambient = {r, g, b}; }
  void setDiffuse(float r, float g, float b) { diffuse = {r, g, b}; }
  void setSpecular(float r, float g, float b) { specular = {r, g, b}; }
  // Constant, linear and quadratic attenuation with distance.
  void setAttenuation(float c0, float c1, float c2) { attenuation = {c0, c1, c2}; }

  glm::vec3 getAmbient() const { return ambient; }
  glm::vec3 getDiffuse() const { return diffuse; }
  glm::vec3 getSpecular() const { return specular; }
  glm::vec3 getAttenuation() const { return attenuation; }
  // The light as the programs take it.
  LightValues values() const { return {getPosition(), attenuation, ambient, diffuse, specular}; }

 private:
  glm::vec3 ambient{1.0f, 1.0f, 1.0f};
  glm::vec3 diffuse{1.0f, 1.0f, 1.0f};
  glm::vec3 specular{1.0f, 1.0f, 1.0f};
  glm::vec3 attenuation{1.0f, 0.5f, 0.0f};
};
