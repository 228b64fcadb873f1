#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// What a program needs to know of one light of the scene.
struct LightValues {
  glm::vec3 position{0.0f};
  glm::vec3 attenuation{0.0f};
  glm::vec3 ambient{0.0f};
  glm::vec3 diffuse{0.0f};
  glm::vec3 specular{0.0f};
};

// Attribute mask bits: which standard vertex attributes a program reads.
namespace attribute {
constexpr unsigned TexCoords = 0x1;
constexpr unsigned Color = 0x2;
constexpr unsigned Normal = 0x4;
constexpr unsigned Position = 0x8;
constexpr unsigned All = TexCoords | Color | Normal | Position;
}  // namespace attribute

// Uniform mask bits: which uniform groups the setters upload.
namespace uniform {
constexpr unsigned ModelMatrix = 0x1;
constexpr unsigned NormalMatrix = 0x2;
constexpr unsigned ModelViewProjection = 0x4;
constexpr unsigned Lights = 0x8;
constexpr unsigned ColorMap = 0x10;
constexpr unsigned ColorMaps = 0x20;
constexpr unsigned ColorMapRect = 0x40;
constexpr unsigned CubeMap = 0x80;
constexpr unsigned Time = 0x400;
constexpr unsigned RandomNumbers = 0x800;
}  // namespace uniform

// Build options.
namespace shaderOption {
constexpr unsigned TransformFeedback = 0x1;
constexpr unsigned GeometryStage = 0x2;
constexpr unsigned Flare = 0x4;
}  // namespace shaderOption

// One GLSL program read from ../data/shader/<name>.vert, .frag and maybe
// .geom. Every setter quietly does nothing for a uniform the program lacks
// or a group its masks exclude, so one call sequence serves every program.
class Shader {
 public:
  explicit Shader(const std::string& name);

  void setAttributeMask(unsigned mask) { attributeMask = mask; }
  void setUniformMask(unsigned mask) { uniformMask = mask; }
  void setOptions(unsigned value) { options = value; }

  // Compiles and links the program; a link failure ends the process.
  void build();
  // Makes the program current and uploads the per-use values.
  void use();
  void destroy();
  // The GL program; ends the process when the program was never made.
  GLuint id();
  const std::string& getName() const { return name; }
  float getTimeBetweenGeneratingVertices() const { return timeBetweenGeneratingVertices; }
  // The age in seconds at which the program's particles are spent: 1000
  // records shared by 10 emitters, less two emission intervals of slack.
  float particleOldAge() const;

  void setMatrices(const glm::mat4& model, const glm::mat4& viewProjection);
  // Up to four lights, in the given order.
  void setLights(const std::vector<LightValues>& lights);
  void setCameraPosition(const glm::vec3& position);
  void setShipVectors(const glm::vec3& position, const glm::vec3& flightVector);
  void setFramebufferSize(int width, int height);
  void setShaderModeSwitch(int mode);
  void setTime(float time);
  // How strongly the sun dazzles the view, for the post-process program.
  void setFlareIntensity(float intensity);
  void setFlareColor(float r, float g, float b, float a);
  void bindCubeMap(GLuint texture);
  void bindColorMap(GLuint texture);
  void bindColorMapRect(GLuint texture);
  // The textures, in ascending name order, go to colorMap0, colorMap1, ...
  void bindColorMaps(const std::set<GLuint>& textures);
  void enableAttribArrays();
  void disableAttribArrays();

 private:
  GLuint compileStage(const std::string& path, GLenum type);
  void link(const std::string& files);
  void lookUpUniforms();
  void setAttribArrays(bool enable);

  float timeBetweenGeneratingVertices = 0.05f;
  GLuint program = 0;
  std::string name;
  unsigned attributeMask = 0;
  unsigned uniformMask = 0;
  unsigned options = 0;

  GLint modelMatrixLocation = -1;
  GLint modelViewProjectionLocation = -1;
  GLint normalMatrixLocation = -1;
  GLint cameraPositionLocation = -1;
  GLint shipPositionLocation = -1;
  GLint shipFlightVectorLocation = -1;
  GLint lightCountLocation = -1;
  GLint lightPositionsLocation = -1;
  GLint diffuseLightColorsLocation = -1;
  GLint lightAttenuationConstantsLocation = -1;
  GLint ambientLightColorsLocation = -1;
  GLint specularLightColorsLocation = -1;
  GLint framebufferWidthLocation = -1;
  GLint framebufferHeightLocation = -1;
  GLint timeLocation = -1;
  GLint timeBetweenGeneratingVerticesLocation = -1;
  GLint particleOldAgeLocation = -1;
  GLint randomNumberLocation = -1;
  GLint shaderModeSwitchLocation = -1;
  GLint cubeMapLocation = -1;
  GLint colorMapLocation = -1;
  GLint colorMapRectLocation = -1;
  GLint flareColorLocation = -1;
  std::map<std::string, GLint> colorMapLocations;
  bool checkErrorsOnUse = true;
};

// Attribute pointers for the array buffer that is bound now.
void setFlareVertexLayout();
void setParticleVertexLayout();
// As setParticleVertexLayout, with every offset moved by base (client
// memory when no array buffer is bound).
void setParticleVertexLayoutAt(const void* base);

// The whole file with a terminating zero byte; null when it cannot be read.
std::unique_ptr<char[]> readTextFile(const std::string& path);
