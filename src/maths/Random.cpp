/*
 * Scales one rand() draw onto the range from min to max.
 */
#include "maths/Random.h"

#include <cstdlib>

float randomFloat(float min, float max) {
  const float u = static_cast<float>(std::rand() % 32768 / 32767.0);
  return min + u * (max - min);
}
