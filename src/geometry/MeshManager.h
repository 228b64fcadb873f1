#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <list>
#include <map>

class Mesh;

// Mesh ids.
namespace meshid {
constexpr int Ship = 0;
constexpr int ArenaGrid = 1;
constexpr int Station = 2;
constexpr int StationCollision = 3;
constexpr int None = 4;
constexpr int SkyboxCube = 5;
constexpr int Projectile = 6;
constexpr int Rocket = 7;
constexpr int DustField = 8;
constexpr int LensFlare = 9;
constexpr int DecorationSphere = 10;
constexpr int Sun = 11;
constexpr int Arrow = 12;
constexpr int ScreenQuad = 13;
constexpr int Cube = 14;
constexpr int Particles = 15;
constexpr int PowerUp = 16;
}  // namespace meshid

// Owns every mesh, built on first request by id, and the environment cube
// maps with the light position that belongs to each.
class MeshManager {
 public:
  static MeshManager* instance();

  // The mesh for id, built on first request; a new one on every request for
  // particle meshes; null for "no mesh" and unknown ids.
  Mesh* loadMesh(int id);
  // Frees a particle mesh whose effect has ended.
  void releaseParticleMesh(Mesh* mesh);
  size_t getParticleMeshCount() const { return particleMeshes.size(); }
  // Makes the next environment cube map current on every cached mesh.
  void nextEnvironment();
  glm::vec3 getLightPosition() const { return currentEnvironment->second; }
  GLuint getCurrentCubeMap() const { return currentEnvironment->first; }

 private:
  MeshManager();
  Mesh* buildMesh(int id) const;

  std::map<int, Mesh*> meshes;
  std::list<Mesh*> particleMeshes;
  std::map<GLuint, glm::vec3> environments;
  std::map<GLuint, glm::vec3>::const_iterator currentEnvironment;
};
