#pragma once

struct Command;
class Camera;
class Ship;

// Steers a player's ship and camera by that player's command for a frame of
// dt seconds: turns, weapons and brake on the ship, zoom and orbit on the
// camera.
void applyCommand(const Command& command, Ship& ship, Camera& camera, float dt);
