#pragma once

// The model files of the data tree, as paths below it. The asset generator
// writes them and the game loads them, so both take the names from here.
namespace modelfile {

constexpr const char* Ship = "models/franklin2.obj";
constexpr const char* Station = "models/stacia.obj";
constexpr const char* StationCollision = "models/stacia_collision.obj";
constexpr const char* Projectile = "models/bullet.obj";
constexpr const char* Rocket = "models/sphere2.obj";
constexpr const char* DecorationSphere = "models/sphere.obj";
constexpr const char* Sun = "models/lowPolySphere.obj";
constexpr const char* Arrow = "models/arrowY.obj";
constexpr const char* Cube = "models/cube.dae";
constexpr const char* PowerUp = "models/PowerUp2.dae";

}  // namespace modelfile
