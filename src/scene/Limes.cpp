/*
 * Scales the grid mesh so that its walls stand 100 units from the centre.
 */
#include "scene/Limes.h"

#include "geometry/MeshManager.h"

#include <glm/gtc/matrix_transform.hpp>

Limes::Limes() : Object(MeshId::ArenaGrid) {
  const auto factor = static_cast<float>(kScaleFactor);
  setModelMatrix(glm::scale(glm::mat4(1.0f), glm::vec3(factor)));
}
