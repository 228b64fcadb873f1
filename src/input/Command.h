#pragma once

#include <array>

// One player's orders for one frame, filled at the input edge from that
// player's keys and joystick. The match is simulated from these alone, so a
// scripted game plays through the same path as a live one.
struct Command {
  // Turn rates about the ship's own axes, in degrees per second: nose up,
  // roll to the right, yaw to the left.
  float pitch = 0.0f;
  float roll = 0.0f;
  float yaw = 0.0f;
  // Camera rates, in degrees per second: widening of the field of view and
  // swing towards the ship's right.
  float zoom = 0.0f;
  float orbit = 0.0f;
  bool fireLaser = false;
  bool fireRocket = false;
  bool brake = false;
};

// Everything one frame of the match is simulated from.
struct FrameCommands {
  // Player 1's command, then player 2's.
  std::array<Command, 2> players{};
  // Destroys both ships, in every frame it is given.
  bool selfDestruct = false;
  // Ends the program after this frame.
  bool quit = false;
};
