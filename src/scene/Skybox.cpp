/*
 * Builds the sky as a scene object on the SkyboxCube mesh.
 */
#include "scene/Skybox.h"

#include "geometry/MeshManager.h"

Skybox::Skybox() : Object(MeshId::SkyboxCube) {}
