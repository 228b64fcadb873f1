#include "render/Shader.h"

#include "io/DataFile.h"
#include "maths/Random.h"
#include "render/Vertex.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <iostream>

namespace {

const std::string kShaderDirectory = std::string(kDataRoot) + "shader/";
constexpr int kMaxLights = 4;
constexpr int kLinkLogSize = 1000;

// Texture units of the fixed samplers.
constexpr GLint kCubeMapUnit = 0;
constexpr GLint kColorMapRectUnit = 1;

// Standard attributes in binding order, with the mask bit that selects each.
struct AttributeBinding {
  unsigned bit;
  GLuint location;
  const char* name;
};
constexpr std::array<AttributeBinding, 4> kAttributes{{
    {attribute::Position, 0, "vertexPosition"},
    {attribute::Color, 1, "vertexColor"},
    {attribute::Normal, 2, "vertexNormal"},
    {attribute::TexCoords, 3, "vertexTexCoords"},
}};

constexpr std::array<const char*, 4> kFlareAttributes{{"vertexPosition", "flareSize", "flareType", "flareColor"}};

// In the field order of ParticleVertex, so a written buffer reads back as is.
constexpr std::array<const char*, 4> kFeedbackOutputs{
    {"transformFeedbackTextcoord", "transformFeedbackColor", "transformFeedbackNormal", "transformFeedbackPosition"}};

// A byte position in client memory, or in the bound buffer when base is null.
const GLvoid* offsetFrom(const void* base, std::size_t offset) {
  return reinterpret_cast<const GLvoid*>(reinterpret_cast<std::uintptr_t>(base) + offset);
}

}  // namespace

// Masks 0 and no program until build.
Shader::Shader(const std::string& name) : name(name) {}

// Creates, compiles, links and inspects the program.
void Shader::build() {
  program = glCreateProgram();
  if (program == 0) std::cerr << "Failed to create ShaderProgram";

  const std::string base = kShaderDirectory + name;
  std::string files = base + ".vert, " + base + ".frag";
  const GLuint vertexStage = compileStage(base + ".vert", GL_VERTEX_SHADER);
  const GLuint fragmentStage = compileStage(base + ".frag", GL_FRAGMENT_SHADER);
  glAttachShader(program, vertexStage);
  glAttachShader(program, fragmentStage);
  GLuint geometryStage = 0;
  if (options & shaderOption::GeometryStage) {
    geometryStage = compileStage(base + ".geom", GL_GEOMETRY_SHADER);
    glAttachShader(program, geometryStage);
    files += ", " + base + ".geom";
  }

  if (options & shaderOption::Flare) {
    for (GLuint location = 0; location < kFlareAttributes.size(); ++location) {
      glBindAttribLocation(program, location, kFlareAttributes[location]);
    }
  } else {
    for (const AttributeBinding& binding : kAttributes) {
      if (attributeMask & binding.bit) glBindAttribLocation(program, binding.location, binding.name);
    }
  }
  glBindFragDataLocation(program, 0, "vFragColor");
  if (options & shaderOption::TransformFeedback) {
    glTransformFeedbackVaryings(program, kFeedbackOutputs.size(), kFeedbackOutputs.data(), GL_INTERLEAVED_ATTRIBS);
  }

  link(files);

  glDeleteShader(vertexStage);
  glDeleteShader(fragmentStage);
  if (geometryStage != 0) glDeleteShader(geometryStage);
  lookUpUniforms();
}

// Compiles one stage; a stage that fails is still returned, so linking fails.
GLuint Shader::compileStage(const std::string& path, GLenum type) {
  std::unique_ptr<char[]> source = readTextFile(path);
  if (!source) std::cerr << "Shader failed to read file " << path << std::endl;
  const GLchar* text = source ? source.get() : "";

  const GLuint stage = glCreateShader(type);
  glShaderSource(stage, 1, &text, nullptr);
  glCompileShader(stage);
  GLint compiled = GL_FALSE;
  glGetShaderiv(stage, GL_COMPILE_STATUS, &compiled);
  if (!compiled) {
    std::cerr << "Shader failed to compile (file: " << path << ")" << std::endl;
    GLint logLength = 0;
    glGetShaderiv(stage, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0) {
      std::string log(static_cast<std::size_t>(logLength), '\0');
      glGetShaderInfoLog(stage, logLength, nullptr, &log[0]);
      std::cerr << "Shader compile:" << std::endl << log.c_str() << std::endl;
    }
  }
  return stage;
}

// A program that does not link makes the game impossible: report and end.
// The files are named after the linker's log, on their own line, since a
// stage that compiles can still be what the linker refuses (one cut before
// its main, say).
void Shader::link(const std::string& files) {
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked) return;

  std::cerr << "Shader::link: Linking Shader failed for shader '" << name << "'" << std::endl;
  char log[kLinkLogSize] = {};
  glGetProgramInfoLog(program, kLinkLogSize, nullptr, log);
  std::cerr << log << std::endl;
  std::cerr << "Shader files: " << files << std::endl;
  glDeleteProgram(program);
  std::exit(1);
}

// Every uniform location once, -1 for those the program lacks.
void Shader::lookUpUniforms() {
  const auto find = [this](const char* uniformName) { return glGetUniformLocation(program, uniformName); };
  modelMatrixLocation = find("modelMatrix");
  modelViewProjectionLocation = find("modelViewProjectionMatrix");
  normalMatrixLocation = find("normalMatrix");
  cameraPositionLocation = find("cameraPosition");
  shipPositionLocation = find("shipPosition");
  shipFlightVectorLocation = find("shipFlightVector");
  lightCountLocation = find("lightCount");
  lightPositionsLocation = find("lightPositions");
  diffuseLightColorsLocation = find("diffuseLightColors");
  lightAttenuationConstantsLocation = find("lightAttenuationConstants");
  ambientLightColorsLocation = find("ambientLightColors");
  specularLightColorsLocation = find("specularLightColors");
  framebufferWidthLocation = find("framebufferWidth");
  framebufferHeightLocation = find("framebufferHeight");
  timeLocation = find("time");
  timeBetweenGeneratingVerticesLocation = find("timeBetweenGeneratingVertices");
  particleOldAgeLocation = find("particleOldAge");
  randomNumberLocation = find("randomNumber");
  shaderModeSwitchLocation = find("shaderModeSwitch");
  cubeMapLocation = find("cubeMap");
  colorMapLocation = find("colorMap");
  colorMapRectLocation = find("colorMapRect");
  flareColorLocation = find("flareColor");
}

// Makes the program current; only the first use looks for GL errors.
void Shader::use() {
  if (checkErrorsOnUse) glGetError();
  glUseProgram(id());
  if (checkErrorsOnUse) {
    const GLenum error = glGetError();
    if (error == GL_INVALID_VALUE) std::cerr << "glUseProgram(): wrong shader program" << std::endl;
    if (error == GL_INVALID_OPERATION) std::cerr << "glUseProgram(): invalid operation" << std::endl;
    checkErrorsOnUse = false;
  }

  if ((uniformMask & uniform::RandomNumbers) && randomNumberLocation != -1) {
    const float a = randomFloat(0.0f, 1.0f);
    const float b = randomFloat(0.0f, 1.0f);
    const float c = randomFloat(0.0f, 1.0f);
    const float d = randomFloat(0.0f, 1.0f);
    glUniform4f(randomNumberLocation, a, b, c, d);
  }
  if (timeBetweenGeneratingVerticesLocation != -1) {
    glUniform1f(timeBetweenGeneratingVerticesLocation, timeBetweenGeneratingVertices);
  }
  if (particleOldAgeLocation != -1) {
    glUniform1f(particleOldAgeLocation, particleOldAge());
  }
}

// Deletes the program; the Shader is discarded afterwards.
void Shader::destroy() {
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  glUseProgram(0);
  glDeleteProgram(id());
  program = 0;
  colorMapLocations.clear();
}

// Using a program that was never made would only draw garbage: end here.
GLuint Shader::id() {
  if (program == 0) {
    std::cerr << "Shader::id: Trying to retrieve id before the program was assembled. This can mean "
                 "no good, so I'll better die.."
              << std::endl;
    std::exit(1);
  }
  return program;
}

// Model, model-view-projection and normal matrix, as far as the mask allows.
void Shader::setMatrices(const glm::mat4& model, const glm::mat4& viewProjection) {
  if ((uniformMask & uniform::ModelMatrix) && modelMatrixLocation != -1) {
    glUniformMatrix4fv(modelMatrixLocation, 1, GL_FALSE, glm::value_ptr(model));
  }
  if ((uniformMask & uniform::ModelViewProjection) && modelViewProjectionLocation != -1) {
    const glm::mat4 modelViewProjection = viewProjection * model;
    glUniformMatrix4fv(modelViewProjectionLocation, 1, GL_FALSE, glm::value_ptr(modelViewProjection));
  }
  if ((uniformMask & uniform::NormalMatrix) && normalMatrixLocation != -1) {
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix3fv(normalMatrixLocation, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  }
}

// The first four lights; missing lights are all zeros.
void Shader::setLights(const std::vector<LightValues>& lights) {
  if (!(uniformMask & uniform::Lights)) return;

  std::array<glm::vec3, kMaxLights> positions{};
  std::array<glm::vec3, kMaxLights> attenuations{};
  std::array<glm::vec3, kMaxLights> diffuse{};
  std::array<glm::vec3, kMaxLights> ambient{};
  std::array<glm::vec3, kMaxLights> specular{};
  int slot = 0;
  for (const LightValues& light : lights) {
    if (slot == kMaxLights) break;
    positions[slot] = light.position;
    attenuations[slot] = light.attenuation;
    diffuse[slot] = light.diffuse;
    ambient[slot] = light.ambient;
    specular[slot] = light.specular;
    ++slot;
  }

  const auto upload = [](GLint location, const std::array<glm::vec3, kMaxLights>& values) {
    if (location != -1) glUniform3fv(location, kMaxLights, glm::value_ptr(values[0]));
  };
  upload(lightPositionsLocation, positions);
  if (lightCountLocation != -1) glUniform1i(lightCountLocation, static_cast<GLint>(lights.size()));
  upload(lightAttenuationConstantsLocation, attenuations);
  upload(ambientLightColorsLocation, ambient);
  upload(diffuseLightColorsLocation, diffuse);
  upload(specularLightColorsLocation, specular);
}

float Shader::particleOldAge() const {
  const double t = timeBetweenGeneratingVertices;
  return static_cast<float>(1000.0 / (10.0 / t) - 2.0 * t);
}

// The viewer's position, for specular highlights and reflections.
void Shader::setCameraPosition(const glm::vec3& position) {
  if (cameraPositionLocation == -1) return;
  glUniform3f(cameraPositionLocation, position.x, position.y, position.z);
}

// Where a particle emitter is and how it moves.
void Shader::setShipVectors(const glm::vec3& position, const glm::vec3& flightVector) {
  if (shipPositionLocation != -1) glUniform3fv(shipPositionLocation, 1, glm::value_ptr(position));
  if (shipFlightVectorLocation != -1) {
    glUniform3fv(shipFlightVectorLocation, 1, glm::value_ptr(flightVector));
  }
}

// Size of the target being drawn into.
void Shader::setFramebufferSize(int width, int height) {
  if (framebufferWidthLocation != -1) glUniform1i(framebufferWidthLocation, width);
  if (framebufferHeightLocation != -1) glUniform1i(framebufferHeightLocation, height);
}

// Selects what a multi-purpose program computes.
void Shader::setShaderModeSwitch(int mode) {
  if (shaderModeSwitchLocation != -1) glUniform1i(shaderModeSwitchLocation, mode);
}

// Seconds of the step, or the flare intensity for the screen pass.
void Shader::setTime(float time) {
  if ((uniformMask & uniform::Time) && timeLocation != -1) glUniform1f(timeLocation, time);
}

// The post-process program has no clock; its "time" uniform carries the
// flare's intensity.
void Shader::setFlareIntensity(float intensity) {
  if ((uniformMask & uniform::Time) && timeLocation != -1) glUniform1f(timeLocation, intensity);
}

// Tint of the whole flare.
void Shader::setFlareColor(float r, float g, float b, float a) {
  if ((options & shaderOption::Flare) && flareColorLocation != -1) {
    glUniform4f(flareColorLocation, r, g, b, a);
  }
}

// The environment cube map always takes unit 0.
void Shader::bindCubeMap(GLuint texture) {
  if (!(uniformMask & uniform::CubeMap)) return;
  glActiveTexture(GL_TEXTURE0 + kCubeMapUnit);
  glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
  if (cubeMapLocation != -1) glUniform1i(cubeMapLocation, kCubeMapUnit);
}

// The single colour texture, after the cube map when there is one.
void Shader::bindColorMap(GLuint texture) {
  if (!(uniformMask & uniform::ColorMap)) return;
  const GLint unit = (uniformMask & uniform::CubeMap) ? 1 : 0;
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (colorMapLocation != -1) glUniform1i(colorMapLocation, unit);
}

// The full-size or bloom-size copy of a view, read by pixel.
void Shader::bindColorMapRect(GLuint texture) {
  if (!(uniformMask & uniform::ColorMapRect)) return;
  glActiveTexture(GL_TEXTURE0 + kColorMapRectUnit);
  glBindTexture(GL_TEXTURE_RECTANGLE, texture);
  if (colorMapRectLocation != -1) glUniform1i(colorMapRectLocation, kColorMapRectUnit);
}

// Texture n goes to colorMap<n> on unit base + n; names the program lacks
// still use up their number.
void Shader::bindColorMaps(const std::set<GLuint>& textures) {
  if (!(uniformMask & uniform::ColorMaps)) return;
  const GLint base = (uniformMask & uniform::CubeMap) ? 1 : 0;
  GLint n = 0;
  for (const GLuint texture : textures) {
    const std::string uniformName = "colorMap" + std::to_string(n);
    auto found = colorMapLocations.find(uniformName);
    if (found == colorMapLocations.end()) {
      found = colorMapLocations.emplace(uniformName, glGetUniformLocation(program, uniformName.c_str())).first;
    }
    if (found->second != -1) {
      glActiveTexture(GL_TEXTURE0 + base + n);
      glBindTexture(GL_TEXTURE_2D, texture);
      glUniform1i(found->second, base + n);
    }
    ++n;
  }
}

// The arrays of the attributes the program reads.
void Shader::enableAttribArrays() { setAttribArrays(true); }

void Shader::disableAttribArrays() { setAttribArrays(false); }

// The flare program uses all four arrays; the others those of their mask.
void Shader::setAttribArrays(bool enable) {
  for (const AttributeBinding& binding : kAttributes) {
    if ((options & shaderOption::Flare) || (attributeMask & binding.bit)) {
      if (enable) {
        glEnableVertexAttribArray(binding.location);
      } else {
        glDisableVertexAttribArray(binding.location);
      }
    }
  }
}

// Position, size, integer type and colour of one flare sprite.
void setFlareVertexLayout() {
  constexpr GLsizei stride = sizeof(FlareVertex);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offsetFrom(nullptr, offsetof(FlareVertex, position)));
  glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, stride, offsetFrom(nullptr, offsetof(FlareVertex, size)));
  glVertexAttribIPointer(2, 1, GL_INT, stride, offsetFrom(nullptr, offsetof(FlareVertex, type)));
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, offsetFrom(nullptr, offsetof(FlareVertex, color)));
}

// Offsets into the bound array buffer.
void setParticleVertexLayout() { setParticleVertexLayoutAt(nullptr); }

// Only x, y and z of the position feed the attribute.
void setParticleVertexLayoutAt(const void* base) {
  constexpr GLsizei stride = sizeof(ParticleVertex);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, offsetFrom(base, offsetof(ParticleVertex, texCoord)));
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, offsetFrom(base, offsetof(ParticleVertex, color)));
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, offsetFrom(base, offsetof(ParticleVertex, normal)));
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offsetFrom(base, offsetof(ParticleVertex, position)));
}

// The whole file plus a terminating zero byte. A file that is there but
// refused or unreadable says why; a missing one is left to the caller.
std::unique_ptr<char[]> readTextFile(const std::string& path) {
  const DataFile file = readDataFile(path, DataKind::Shader);
  if (!file.ok()) {
    if (!file.missing) std::cerr << file.error << std::endl;
    return nullptr;
  }
  std::unique_ptr<char[]> text(new char[file.bytes.size() + 1]);
  std::memcpy(text.get(), file.bytes.data(), file.bytes.size());
  text[file.bytes.size()] = '\0';
  return text;
}
