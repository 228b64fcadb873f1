#pragma once

// The game's meshes, numbered as their recipes are; None is an object
// without a mesh.
enum class MeshId {
  Ship,
  ArenaGrid,
  Station,
  StationCollision,
  None,
  SkyboxCube,
  Projectile,
  Rocket,
  DustField,
  LensFlare,
  DecorationSphere,
  Sun,
  Arrow,
  ScreenQuad,
  Cube,
  Particles,
  PowerUp,
};
