#include "geometry/MeshManager.h"

#include "geometry/Mesh.h"
#include "geometry/MeshGenerators.h"
#include "geometry/ModelFiles.h"
#include "render/TextureManager.h"

#include <iostream>
#include <string>

namespace {

const std::string kData = "../data/";
const std::string kTextures = "../data/textures/";

// A sky of six faces under textures/skybox/ and where its sun stands.
struct Environment {
  std::string faces[6];  // +x, -x, +y, -y, +z, -z
  glm::vec3 lightPosition;
};

const Environment kEnvironments[] = {
    {{"violentdays_ft", "violentdays_bk", "violentdays_dn", "violentdays_up", "violentdays_rt", "violentdays_lf"},
     {337.436f, -189.451f, 319.029f}},
    {{"stormydays_ft", "stormydays_bk", "stormydays_dn", "stormydays_up", "stormydays_rt", "stormydays_lf"},
     {337.436f, -189.451f, 319.029f}},
    {{"my_sky_1024_right1", "my_sky_1024_left2", "my_sky_1024_bottom4", "my_sky_1024_top3", "my_sky_1024_front5",
      "my_sky_1024_back6"},
     {-11.0f, -10.0f, 430.0f}},
};

std::string skyFace(const std::string& name) { return kTextures + "skybox/" + name + ".tga"; }

void addTexture(Mesh* mesh, const std::string& file) {
  mesh->addTexture(TextureManager::instance()->getTexture(kTextures + file));
}

}  // namespace

MeshManager* MeshManager::instance() {
  static MeshManager* manager = new MeshManager();
  return manager;
}

MeshManager::MeshManager() {
  TextureManager* textures = TextureManager::instance();
  for (const Environment& sky : kEnvironments) {
    const GLuint cubeMap =
        textures->getCubeTexture(skyFace(sky.faces[0]), skyFace(sky.faces[1]), skyFace(sky.faces[2]),
                                 skyFace(sky.faces[3]), skyFace(sky.faces[4]), skyFace(sky.faces[5]));
    environments.emplace(cubeMap, sky.lightPosition);
  }
  currentEnvironment = environments.begin();
  // Shots are fired mid-match; their models must not load then.
  loadMesh(meshid::Projectile);
  loadMesh(meshid::Rocket);
}

Mesh* MeshManager::loadMesh(int id) {
  if (id < 0 || id > meshid::PowerUp) {
    std::cerr << "MeshManager::loadMesh: Trying to load an unknown mesh!" << std::endl;
    return nullptr;
  }
  if (id == meshid::None) return nullptr;
  const auto cached = meshes.find(id);
  if (cached != meshes.end()) return cached->second;

  Mesh* mesh = buildMesh(id);
  if (id == meshid::Particles)
    particleMeshes.push_back(mesh);
  else
    meshes[id] = mesh;
  return mesh;
}

Mesh* MeshManager::buildMesh(int id) const {
  const GLuint cubeMap = currentEnvironment->first;
  Mesh* mesh = nullptr;
  bool reflects = false;
  switch (id) {
    case meshid::Ship:
      mesh = new Mesh(GL_TRIANGLES);
      mesh->loadFromFile(kData + modelfile::Ship);
      addTexture(mesh, "ship_camo.tga");
      reflects = true;
      break;
    case meshid::ArenaGrid:
      mesh = new Mesh(GL_LINES);
      mesh->loadFromGenerator(meshgen::arenaGrid);
      break;
    case meshid::Station:
      mesh = new Mesh(GL_TRIANGLES);
      addTexture(mesh, "stacia1.tga");
      mesh->loadFromFile(kData + modelfile::Station);
      reflects = true;
      break;
    case meshid::StationCollision:
      mesh = new Mesh(GL_TRIANGLES);
      mesh->loadFromFile(kData + modelfile::StationCollision);
      break;
    case meshid::SkyboxCube:
      mesh = new Mesh(GL_TRIANGLES);
      mesh->loadFromGenerator(meshgen::skyboxCube);
      reflects = true;
      break;
    case meshid::Projectile:
      mesh = new Mesh(GL_TRIANGLES);
      mesh->loadFromFile(kData + modelfile::Projectile);
      break;
    case meshid::Rocket:
      mesh = new Mesh(GL_TRIANGLES);
      mesh->loadFromFile(kData + modelfile::Rocket);
      break;
    case meshid::DustField:
      mesh = new Mesh(GL_POINTS);
      mesh->loadFromGenerator(meshgen::dustField);
      addTexture(mesh, "dust_02.tga");
      break;
    case meshid::LensFlare:
      mesh = new Mesh(GL_POINTS);
      mesh->loadFromBufferingGenerator(meshgen::lensFlareStrip);
      addTexture(mesh, "lensflare/flare0_0.tga");
      addTexture(mesh, "lensflare/flare1_1.tga");
      addTexture(mesh, "lensflare/flare2_2.tga");
      break;
    case meshid::DecorationSphere:
      mesh = new Mesh(GL_TRIANGLES);
      addTexture(mesh, "stacia1.tga");
      mesh->loadFromFile(kData + modelfile::DecorationSphere);
      reflects = true;
      break;
    case meshid::Sun:
      mesh = new Mesh(GL_TRIANGLES);
      mesh->loadFromFile(kData + modelfile::Sun);
      break;
    case meshid::Arrow:
      mesh = new Mesh(GL_TRIANGLES);
      mesh->loadFromFile(kData + modelfile::Arrow);
      break;
    case meshid::ScreenQuad:
      mesh = new Mesh(GL_TRIANGLES);
      mesh->loadFromGenerator(meshgen::screenQuad);
      break;
    case meshid::Cube:
      mesh = new Mesh(GL_TRIANGLES);
      addTexture(mesh, "stacia1.tga");
      mesh->loadFromFile(kData + modelfile::Cube);
      reflects = true;
      break;
    case meshid::Particles:
      mesh = new Mesh(GL_POINTS);
      mesh->loadFromGenerator(meshgen::particleSeed);
      addTexture(mesh, "fire_01.tga");
      break;
    case meshid::PowerUp:
      mesh = new Mesh(GL_TRIANGLES);
      mesh->loadFromFile(kData + modelfile::PowerUp);
      break;
  }
  if (reflects) mesh->setCubeMap(cubeMap);
  return mesh;
}

void MeshManager::releaseParticleMesh(Mesh* mesh) {
  particleMeshes.remove(mesh);
  delete mesh;
}

void MeshManager::nextEnvironment() {
  ++currentEnvironment;
  if (currentEnvironment == environments.end()) currentEnvironment = environments.begin();
  for (auto& [id, mesh] : meshes) mesh->setCubeMap(currentEnvironment->first);
}
