/*
 * Builds meshes from a fixed table of recipes and keeps them for reuse. loadMesh checks the id,
 * looks in the cache and otherwise has buildMesh load or generate the geometry, add textures and
 * attach the current sky. Particle meshes bypass the cache and are owned through a list until
 * released. The current environment is one iterator that supplies both cube map and light
 * position, so the two change together.
 */
#include "geometry/MeshManager.h"

#include "geometry/Mesh.h"
#include "geometry/MeshGenerators.h"
#include "geometry/ModelFiles.h"
#include "io/DataFile.h"
#include "render/TextureManager.h"

#include <array>
#include <iostream>
#include <iterator>
#include <string>

namespace {

const std::string kTextures = std::string(kDataRoot) + "textures/";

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

// How a mesh is made: from a model file of the data tree or from a generator,
// with up to three textures under textures/, and whether it reflects the
// current environment.
struct MeshRecipe {
  GLenum primitiveMode;
  // At most one of this and the two generators is set; buildMesh tries them in this order and
  // calls the last without a null check, so every id that reaches it needs a source.
  const char* model;
  MeshGenerator generator;
  BufferingMeshGenerator bufferingGenerator;
  // Unused slots are null and are skipped.
  std::array<const char*, 3> textures;
  bool reflects;
};

// Indexed by mesh id; the entry of MeshId::None is never built.
const MeshRecipe kRecipes[] = {
    // Ship
    {GL_TRIANGLES, modelfile::Ship, nullptr, nullptr, {"ship_camo.tga"}, true},
    // ArenaGrid
    {GL_LINES, nullptr, meshgen::arenaGrid, nullptr, {}, false},
    // Station
    {GL_TRIANGLES, modelfile::Station, nullptr, nullptr, {"stacia1.tga"}, true},
    // StationCollision
    {GL_TRIANGLES, modelfile::StationCollision, nullptr, nullptr, {}, false},
    // None
    {GL_TRIANGLES, nullptr, nullptr, nullptr, {}, false},
    // SkyboxCube
    {GL_TRIANGLES, nullptr, meshgen::skyboxCube, nullptr, {}, true},
    // Projectile
    {GL_TRIANGLES, modelfile::Projectile, nullptr, nullptr, {}, false},
    // Rocket
    {GL_TRIANGLES, modelfile::Rocket, nullptr, nullptr, {}, false},
    // DustField
    {GL_POINTS, nullptr, meshgen::dustField, nullptr, {"dust_02.tga"}, false},
    // LensFlare
    {GL_POINTS,
     nullptr,
     nullptr,
     meshgen::lensFlareStrip,
     {"lensflare/flare0_0.tga", "lensflare/flare1_1.tga", "lensflare/flare2_2.tga"},
     false},
    // DecorationSphere
    {GL_TRIANGLES, modelfile::DecorationSphere, nullptr, nullptr, {"stacia1.tga"}, true},
    // Sun
    {GL_TRIANGLES, modelfile::Sun, nullptr, nullptr, {}, false},
    // Arrow
    {GL_TRIANGLES, modelfile::Arrow, nullptr, nullptr, {}, false},
    // ScreenQuad
    {GL_TRIANGLES, nullptr, meshgen::screenQuad, nullptr, {}, false},
    // Cube
    {GL_TRIANGLES, modelfile::Cube, nullptr, nullptr, {"stacia1.tga"}, true},
    // Particles
    {GL_POINTS, nullptr, meshgen::particleSeed, nullptr, {"fire_01.tga"}, false},
    // PowerUp
    {GL_TRIANGLES, modelfile::PowerUp, nullptr, nullptr, {}, false},
};

// This checks the number of recipes, not their order. A new id needs its recipe at the same
// position, and PowerUp must stay last or this line must name the new last id.
static_assert(std::size(kRecipes) == static_cast<std::size_t>(MeshId::PowerUp) + 1, "a recipe for every mesh id");

std::string skyFace(const std::string& name) { return kTextures + "skybox/" + name + ".tga"; }

void addTexture(Mesh* mesh, const std::string& file) {
  mesh->addTexture(TextureManager::instance()->getTexture(kTextures + file));
}

}  // namespace

MeshManager* MeshManager::instance() {
  // Created on first use, which needs a current GL context. It is held by pointer, so no
  // destructor makes GL calls at exit, after the window library has shut down.
  static MeshManager* manager = new MeshManager();
  return manager;
}

MeshManager::MeshManager() {
  TextureManager* textures = TextureManager::instance();
  for (const Environment& sky : kEnvironments) {
    const GLuint cubeMap =
        textures->getCubeTexture(skyFace(sky.faces[0]), skyFace(sky.faces[1]), skyFace(sky.faces[2]),
                                 skyFace(sky.faces[3]), skyFace(sky.faces[4]), skyFace(sky.faces[5]));
    // The map is sorted by cube map name, so the skies follow that order and not the table's. A
    // name already present would keep its first light position.
    environments.emplace(cubeMap, sky.lightPosition);
  }
  // Must be set before a reflecting mesh is built, because buildMesh reads it.
  currentEnvironment = environments.begin();
  // Shots are fired mid-match; their models must not load then.
  loadMesh(MeshId::Projectile);
  // Called directly, not through instance(), whose static is still being initialised here.
  loadMesh(MeshId::Rocket);
}

Mesh* MeshManager::loadMesh(MeshId id) {
  // The unsigned cast turns a negative id into a huge one, so one comparison refuses both ends.
  // With 17 recipes, 16 is the last valid id.
  if (static_cast<std::size_t>(id) >= std::size(kRecipes)) {
    std::cerr << "MeshManager::loadMesh: Trying to load an unknown mesh!" << std::endl;
    return nullptr;
  }
  if (id == MeshId::None) return nullptr;
  // Uses find because operator[] would insert a null mesh, which nextEnvironment would then
  // dereference.
  const auto cached = meshes.find(id);
  if (cached != meshes.end()) return cached->second;

  Mesh* mesh = buildMesh(id);
  // Each particle mesh needs a vertex array of its own, since drawFrom can point it at a different
  // buffer. Left out of the cache, the next request builds another.
  if (id == MeshId::Particles)
    particleMeshes.push_back(mesh);
  else
    meshes[id] = mesh;
  return mesh;
}

Mesh* MeshManager::buildMesh(MeshId id) const {
  const MeshRecipe& recipe = kRecipes[static_cast<std::size_t>(id)];
  auto* mesh = new Mesh(recipe.primitiveMode);
  if (recipe.model)
    mesh->loadFromFile(std::string(kDataRoot) + recipe.model);
  else if (recipe.generator)
    mesh->loadFromGenerator(recipe.generator);
  else
    mesh->loadFromBufferingGenerator(recipe.bufferingGenerator);
  for (const char* texture : recipe.textures)
    if (texture) addTexture(mesh, texture);
  if (recipe.reflects) mesh->setCubeMap(currentEnvironment->first);
  return mesh;
}

// Only for meshes from the particle list: a cached mesh would be deleted while its map entry still
// pointed at it. Null does nothing.
void MeshManager::releaseParticleMesh(Mesh* mesh) {
  particleMeshes.remove(mesh);
  delete mesh;
}

void MeshManager::nextEnvironment() {
  ++currentEnvironment;
  // Wraps from the last sky to the first. Meshes built later pick up the current sky in buildMesh
  // if their recipe reflects.
  if (currentEnvironment == environments.end()) currentEnvironment = environments.begin();
  for (auto& [id, mesh] : meshes) mesh->setCubeMap(currentEnvironment->first);
}
