#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include "geometry/MeshId.h"

#include <list>
#include <map>

class Mesh;

// Owns every mesh, built on first request by id, and the environment cube
// maps with the light position that belongs to each.
class MeshManager {
 public:
  static MeshManager* instance();

  // The mesh for id, built on first request; a new one on every request for
  // particle meshes; null for "no mesh" and unknown ids.
  Mesh* loadMesh(MeshId id);
  // Frees a particle mesh whose effect has ended.
  void releaseParticleMesh(Mesh* mesh);
  size_t getParticleMeshCount() const { return particleMeshes.size(); }
  // Makes the next environment cube map current on every cached mesh.
  void nextEnvironment();
  glm::vec3 getLightPosition() const { return currentEnvironment->second; }
  GLuint getCurrentCubeMap() const { return currentEnvironment->first; }

 private:
  MeshManager();
  Mesh* buildMesh(MeshId id) const;

  std::map<MeshId, Mesh*> meshes;
  std::list<Mesh*> particleMeshes;
  std::map<GLuint, glm::vec3> environments;
  std::map<GLuint, glm::vec3>::const_iterator currentEnvironment;
};
