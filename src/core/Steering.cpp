/*
 * Scales each analogue value by the frame time before passing it on, so a held control adds up by
 * elapsed time and not by frame count; a zero value causes no call.
 */
#include "core/Steering.h"

#include "input/Command.h"
#include "physics/Ship.h"
#include "scene/Camera.h"

void applyCommand(const Command& command, Ship& ship, Camera& camera, float dt) {
  if (command.roll != 0.0f) ship.roll(command.roll * dt);
  if (command.pitch != 0.0f) ship.pitch(command.pitch * dt);
  if (command.yaw != 0.0f) ship.yaw(command.yaw * dt);
  if (command.fireLaser) ship.fireProjectile(dt);
  if (command.fireRocket) ship.fireRocket(dt);
  if (command.brake) ship.brake();
  if (command.zoom != 0.0f) camera.zoom(command.zoom * dt);
  if (command.orbit != 0.0f) camera.orbit(command.orbit * dt);
}
