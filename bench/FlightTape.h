#pragma once

#include "input/Command.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

// Seeds the match's random numbers with seed once the game has seeded them
// from the clock at its first power-up, and places that power-up anew: every
// random outcome after it (power-ups, respawns, particles) is then the same
// in every run.
void seedMatch(unsigned seed);

// A model matrix at position with its nose (+y) along heading and its top
// as close to +z as the heading allows.
glm::mat4 facing(const glm::vec3& position, const glm::vec3& heading);

// A place on the benchmark's flight path: where a ship is put and which way
// its nose points.
struct Waypoint {
  std::string name;
  glm::vec3 position;
  glm::vec3 heading;
};

// The benchmark's scripted play: the commands both players give in each
// frame, when ships blow themselves up, and where the flight path puts each
// ship.
class FlightTape {
 public:
  // Each place of the flight path is held for framesPerWaypoint frames.
  explicit FlightTape(int framesPerWaypoint);

  // Places the ships for frame, before that frame runs, and returns the
  // commands the frame is played from.
  FrameCommands apply(int frame);
  // The waypoint player 1 is at in frame.
  const Waypoint& placeOf(int frame) const;
  const std::vector<Waypoint>& getWaypoints() const { return waypoints; }

 private:
  void placeShips(int frame) const;

  int framesPerWaypoint;
  std::vector<Waypoint> waypoints;
};
