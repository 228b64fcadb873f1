/*
 * Exercises the shader class and its manager against a live OpenGL context, and reads the results
 * back from GL state, from pixels or from transform feedback buffers. The helpers come first: each
 * owns its GL objects or a directory tree for the length of one test and gives them back when it
 * goes out of scope. A test either lets the manager build the game's own programs or writes small
 * sources into a scratch tree. The tree moves the working directory, so it has to exist before the
 * build that reads from it. Tests of fatal errors run the failing call in a child process and
 * match its exit code and error output.
 */
#include "maths/Random.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"
#include "render/Vertex.h"
#include "scene/Light.h"
#include "scene/Object.h"
#include "support/NamedCase.h"
#include "support/GlTest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Rgba = std::array<int, 4>;

// ---------------------------------------------------------------------------
// Helpers

// A throw-away data tree tmp/bin + tmp/data/shader; the working directory is
// tmp/bin while it exists, so "../data/shader/" finds the files written here.
// It is named after the running test and cleared when made, so the tree a
// death test's child leaves behind goes with the next run.
class ScratchDataTree {
 public:
  // Takes the absolute working directory before anything moves it, because the game's sources and
  // the scratch root are both located from there. The root is named "Suite.Test"; names of
  // parameterised tests contain slashes, as in "Causes/ShaderBuildFailureTest", and would become
  // nested directories, so each slash is turned into an underscore. It must be constructed inside
  // a running test, as there is no current test info otherwise.
  ScratchDataTree() : previous(fs::current_path()) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    root = previous / ".." / "scratch" / name;
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    fs::create_directories(root / "data" / "shader");
    fs::current_path(root / "bin");
  }
  // Steps out of the tree before deleting it, so the process is never left standing in a directory
  // that no longer exists. Later tests need the old directory back to find the game's data.
  ~ScratchDataTree() {
    fs::current_path(previous);
    fs::remove_all(root);
  }
  // A copy would delete the same tree twice, and the first deletion would pull it from under the
  // other owner.
  ScratchDataTree(const ScratchDataTree&) = delete;
  ScratchDataTree& operator=(const ScratchDataTree&) = delete;

  // The stream is a temporary, so the file is flushed and closed when the statement ends and a
  // build on the next line sees the whole text. An existing file is truncated, which is how the
  // reload test swaps a source for another.
  void write(const std::string& file, const std::string& text) const {
    std::ofstream(root / "data" / "shader" / file) << text;
  }
  // Writes the two sources of a program.
  void writeProgram(const std::string& name, const std::string& vertex, const std::string& fragment) const {
    write(name + ".vert", vertex);
    write(name + ".frag", fragment);
  }
  // Copies the game's sources of one program into the tree.
  void copyGameProgram(const std::string& name) const {
    // Geometry sources are not copied. A program with a geometry stage needs copyGamePrograms()
    // instead.
    for (const char* extension : {".vert", ".frag"}) {
      // With no copy option given, copy_file throws when the target exists, so a program can be
      // copied into a tree only once.
      fs::copy_file(previous / ".." / "data" / "shader" / (name + extension),
                    root / "data" / "shader" / (name + extension));
    }
  }
  // Copies every file of the game's shader directory into the tree.
  void copyGamePrograms() const {
    for (const fs::directory_entry& entry : fs::directory_iterator(previous / ".." / "data" / "shader")) {
      fs::copy_file(entry.path(), root / "data" / "shader" / entry.path().filename());
    }
  }
  // Takes one file out of the tree, or every file given none.
  void remove(const std::string& file = "") const {
    // With no name, the directory is deleted with its contents and made again empty, so write()
    // still works afterwards. With a name, a file that is already absent is no error.
    if (file.empty()) {
      fs::remove_all(root / "data" / "shader");
      fs::create_directories(root / "data" / "shader");
    } else {
      fs::remove(root / "data" / "shader" / file);
    }
  }

 private:
  fs::path previous;
  fs::path root;
};

// Builds a program directly from sources in a scratch tree.
std::unique_ptr<Shader> buildShader(const std::string& name, unsigned attributes, unsigned uniforms, unsigned options) {
  // Masks and options go in before build(). A failed build ends the process, so what comes back is
  // a linked program. The tests that use this helper call destroy() themselves at the end.
  auto shader = std::make_unique<Shader>(name);
  shader->setAttributeMask(attributes);
  shader->setUniformMask(uniforms);
  shader->setOptions(options);
  shader->build();
  return shader;
}

// The components of a float uniform (a matrix counts all its entries).
std::vector<float> uniformFloats(GLuint program, const std::string& name, int count) {
  // GL writes as many components as the uniform has, so count must cover them all: 16 for a mat4,
  // 9 for a mat3. The -1 fill stays when the name is unknown, because the query then only raises a
  // GL error and writes nothing. An array element is asked for by index, as in
  // "lightPositions[0]".
  std::vector<float> values(static_cast<size_t>(count), -1.0f);
  const GLint location = glGetUniformLocation(program, name.c_str());
  EXPECT_NE(location, -1) << name;
  glGetUniformfv(program, location, values.data());
  return values;
}

// An int or sampler uniform.
GLint uniformInt(GLuint program, const std::string& name) {
  GLint value = -1;
  const GLint location = glGetUniformLocation(program, name.c_str());
  // EXPECT is used because ASSERT can only return from void functions. On a missing uniform the
  // caller gets the initial -1 and its own comparison fails as well.
  EXPECT_NE(location, -1) << name;
  glGetUniformiv(program, location, &value);
  return value;
}

// Components in memory order: columns first for matrices.
std::vector<float> floatsOf(const float* values, int count) { return std::vector<float>(values, values + count); }

std::vector<float> floatsOf(const glm::vec3& v) { return floatsOf(glm::value_ptr(v), 3); }

// Component by component, within float rounding.
void expectNear(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what) {
  // A size mismatch leaves this function at once, so the loop never reads past the shorter vector;
  // the calling test carries on. The tolerance is absolute: near 337.436, the largest light
  // coordinate, neighbouring floats are about 0.00003 apart, which still fits within 0.0001.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << "[" << i << "]";
  }
}

// The texture bound to a unit, leaving unit 0 active.
GLuint boundTexture(GLenum unit, GLenum binding) {
  // The binding query answers for the active unit only, so the unit has to be selected first. A
  // test that checks which unit was left active must therefore read that before calling this.
  GLint texture = -1;
  glActiveTexture(unit);
  glGetIntegerv(binding, &texture);
  glActiveTexture(GL_TEXTURE0);
  return static_cast<GLuint>(texture);
}

// Makes the bound texture sample without filtering, unbinds it and hands it on.
GLuint unbindNearest(GLenum target, GLuint texture) {
  // The default minifying filter of 2D and cube map textures expects mipmaps. Only level 0 is
  // uploaded here, so without this change the texture would count as incomplete and sample as
  // black. Nearest sampling also lets the tests expect exact colours.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(target, 0);
  return texture;
}

// A texture of one colour, sampled without filtering.
GLuint solidTexture(GLenum target, GLsizei width, GLsizei height, const Rgba& colour) {
  const std::vector<Rgba> texels(static_cast<size_t>(width * height), colour);
  std::vector<unsigned char> bytes;
  // Rgba holds ints so that pixel comparisons are plain arithmetic; the insert narrows each to one
  // byte, so components have to lie in 0 to 255. A 32 by 32 texture gives 4096 bytes, and rows of
  // four-byte texels always meet the default unpack alignment.
  for (const Rgba& texel : texels) bytes.insert(bytes.end(), texel.begin(), texel.end());
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(target, texture);
  glTexImage2D(target, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  return unbindNearest(target, texture);
}

// Six one-texel faces in the order +x, -x, +y, -y, +z, -z.
GLuint cubeTexture(const std::array<Rgba, 6>& faces) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
  // The six face targets are consecutive enum values starting at positive x, so the array index
  // alone picks the face. Passing {} gives six zero texels, enough where a test only needs the
  // texture's name.
  for (GLenum face = 0; face < 6; ++face) {
    const std::array<unsigned char, 4> texel = {
        static_cast<unsigned char>(faces[face][0]), static_cast<unsigned char>(faces[face][1]),
        static_cast<unsigned char>(faces[face][2]), static_cast<unsigned char>(faces[face][3])};
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
  }
  return unbindNearest(GL_TEXTURE_CUBE_MAP, texture);
}

// A small colour + depth target to draw into and read back.
class Canvas {
 public:
  static constexpr int kSize = 32;

  // Leaves its framebuffer bound, so every later draw and read goes to the canvas until it is
  // destroyed. The attachments must be in place before clear(), which acts on whatever framebuffer
  // is bound.
  Canvas() {
    glGenRenderbuffers(2, renderbuffers.data());
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSize, kSize);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    glViewport(0, 0, kSize, kSize);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    clear();
  }
  // Rebinds the default framebuffer before deleting this one. The viewport and the clear colour
  // are left as the constructor set them.
  ~Canvas() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, renderbuffers.data());
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void clear() const { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

  // Coordinates count from the lower left corner, as in GL. Reading waits until the drawing before
  // it is finished, so no extra synchronisation is needed.
  Rgba pixel(int x, int y) const {
    std::array<unsigned char, 4> bytes{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
  }
  // The size is even, so there is no middle pixel: this is pixel (16, 16), whose lower left corner
  // is the exact centre of the canvas.
  Rgba centre() const { return pixel(kSize / 2, kSize / 2); }

 private:
  GLuint framebuffer = 0;
  std::array<GLuint, 2> renderbuffers{};
};

// ParticleVertex records in a vertex array of their own, as meshes hold them.
class Records {
 public:
  // The order matters. Attribute pointers capture the array buffer bound at the time they are set,
  // so the buffer comes before the layout. The index buffer binding belongs to the vertex array,
  // so it is made while that is bound and is not undone; unbinding it before the vertex array
  // would detach it. With no indices that buffer is empty, and draw() must then be called without
  // indexed.
  explicit Records(const std::vector<ParticleVertex>& vertices, const std::vector<GLushort>& indices = {}) {
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(2, buffers.data());
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ParticleVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    setParticleVertexLayout();
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  ~Records() {
    // The vertex array goes with the two buffers it refers to; draw() leaves it unbound, so
    // nothing current points at it here.
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(2, buffers.data());
  }
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;

  // Draws with the program, enabling the arrays it uses.
  void draw(Shader& shader, GLenum mode, GLsizei count, bool indexed = false) const {
    // The enabled flags of attribute arrays are stored in the bound vertex array, so it has to be
    // bound before they are switched on and stay bound until they are off again. The program is
    // not made current here; the caller has done that and set its uniforms.
    glBindVertexArray(vertexArray);
    shader.enableAttribArrays();
    if (indexed) {
      // The null pointer is byte offset zero into the index buffer held by the vertex array. Here
      // count is the number of indices, six for a square, while in the other branch it is the
      // number of vertices.
      glDrawElements(mode, count, GL_UNSIGNED_SHORT, nullptr);
    } else {
      glDrawArrays(mode, 0, count);
    }
    shader.disableAttribArrays();
    glBindVertexArray(0);
  }

 private:
  GLuint vertexArray = 0;
  std::array<GLuint, 2> buffers{};
};

// A vertex array and one array buffer, both bound while it lives.
class BoundVertexArray {
 public:
  // Both objects stay bound on purpose, so a test can upload data and call a layout function
  // straight away.
  BoundVertexArray() {
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &arrayBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
  }
  // Unbinds first, which leaves vertex array 0 and no array buffer current. The client memory half
  // of the layout test depends on that state.
  ~BoundVertexArray() {
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &arrayBuffer);
    glDeleteVertexArrays(1, &vertexArray);
  }
  BoundVertexArray(const BoundVertexArray&) = delete;
  BoundVertexArray& operator=(const BoundVertexArray&) = delete;

  GLuint buffer() const { return arrayBuffer; }

 private:
  GLuint vertexArray = 0;
  GLuint arrayBuffer = 0;
};

// A record; fields not given keep what a plain surface needs.
ParticleVertex vertexAt(const glm::vec3& position, const glm::vec3& normal = {0, 0, 1},
                        const glm::vec4& color = {1, 1, 1, 1}, const glm::vec4& texCoord = {0, 0, 0, 0}) {
  // The position gets w = 1, so matrices with a translation move it.
  ParticleVertex vertex;
  vertex.position = glm::vec4(position, 1.0f);
  vertex.normal = normal;
  vertex.color = color;
  vertex.texCoord = texCoord;
  return vertex;
}

// A square facing +z that covers the whole canvas with identity matrices.
std::vector<ParticleVertex> screenSquare() {
  // The corners run counterclockwise seen from +z, starting at the lower left. Quad indices 0, 1,
  // 2 and 0, 2, 3 split the square into two triangles that keep this winding.
  return {vertexAt({-1, -1, 0}, {0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}),
          vertexAt({1, -1, 0}, {0, 0, 1}, {1, 1, 1, 1}, {1, 0, 0, 0}),
          vertexAt({1, 1, 0}, {0, 0, 1}, {1, 1, 1, 1}, {1, 1, 0, 0}),
          vertexAt({-1, 1, 0}, {0, 0, 1}, {1, 1, 1, 1}, {0, 1, 0, 0})};
}

// Double-buffered particle records stepped with transform feedback, the way
// the jets, the dust and the wrecks step theirs.
class ParticleSimulation {
 public:
  static constexpr GLsizei kCapacity = 1000;

  // The seed may hold at most kCapacity records, since it is copied into a vector of that size.
  // Both buffers get the full size because they trade places after every step, so each must be
  // able to take as many records as a step may write. Only the first count records are live; the
  // rest are default records that are never drawn.
  explicit ParticleSimulation(const std::vector<ParticleVertex>& seed) : count(static_cast<GLuint>(seed.size())) {
    std::vector<ParticleVertex> records(kCapacity);
    std::copy(seed.begin(), seed.end(), records.begin());
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(2, buffers.data());
    for (const GLuint buffer : buffers) {
      glBindBuffer(GL_ARRAY_BUFFER, buffer);
      glBufferData(GL_ARRAY_BUFFER, kCapacity * sizeof(ParticleVertex), records.data(), GL_DYNAMIC_COPY);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  ~ParticleSimulation() {
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(2, buffers.data());
  }
  ParticleSimulation(const ParticleSimulation&) = delete;
  ParticleSimulation& operator=(const ParticleSimulation&) = delete;

  // One simulation step of dt seconds; returns the records written.
  GLuint step(Shader& shader, float dt) {
    // Reads count records from buffers[0], lets the program write their successors into
    // buffers[1], asks GL how many were written and swaps the two. The program comes first, since
    // glUniform calls address the program in use. Every use also draws new random numbers, so each
    // step sees different ones.
    shader.use();
    shader.setShaderModeSwitch(2);
    shader.setTime(dt);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    // The pointers are set again on each step because the swap changes which buffer is the source;
    // those from the step before would read the buffer that is now being written.
    setParticleVertexLayout();
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers[1]);
    shader.enableAttribArrays();
    // Nothing is to reach the framebuffer: the records are the only result, so primitives are
    // dropped after feedback has captured them.
    glEnable(GL_RASTERIZER_DISCARD);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
    glBeginTransformFeedback(GL_POINTS);
    // The number drawn is the result of the previous step, or the seed size on the first one. At
    // zero nothing is drawn and nothing can come alive again.
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
    glEndTransformFeedback();
    glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
    // Points are captured, so one primitive written is one record and the result becomes the new
    // live count. Fetching it waits for the GPU to finish the step. Primitives that do not fit
    // into the buffer are not written and not counted.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    glDisable(GL_RASTERIZER_DISCARD);
    shader.disableAttribArrays();
    // After this the newest records are in buffers[0], where both the next step and records() look
    // for them.
    std::swap(buffers[0], buffers[1]);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The buffer just written becomes the next source, so it is taken off the feedback binding
    // before anyone reads it.
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glBindVertexArray(0);
    return count;
  }

  // The live records after the last step.
  std::vector<ParticleVertex> records() const {
    // Sized by the live count, so leftovers of earlier steps further back in the buffer are not
    // returned. A count of zero gives an empty vector.
    std::vector<ParticleVertex> live(count);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(ParticleVertex)), live.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return live;
  }

 private:
  GLuint count;
  GLuint vertexArray = 0;
  std::array<GLuint, 2> buffers{};
};

// The ten emitters a jet or wreck starts with.
std::vector<ParticleVertex> particleSeed() {
  std::vector<ParticleVertex> seed;
  for (int i = 0; i < 10; ++i) {
    // Spreads the ten records evenly: i = 0 gives -0.1, i = 5 gives 0 and i = 9 gives 0.08. The
    // first therefore has the normal (-1, 0.5, 0.5) and the last (0.8, 0.5, -0.4). All share a
    // texCoord.y of -5, and the particle test passes over records whose y is below zero.
    const float spread = static_cast<float>(i) * 0.02f - 0.1f;
    seed.push_back(
        vertexAt({spread, -spread, 0.05f}, {spread * 10.0f, 0.5f, -spread * 5.0f}, {0, 0, 0, 0}, {0, -5, 0, 0}));
  }
  return seed;
}

// The light as the game sets it up.
void setUpGameLight(Light& light) {
  light.setPosition(337.436f, -189.451f, 319.029f);
  light.setAttenuation(0.01f, 0.01f, 0.0f);
  light.setAmbient(1.0f, 0.98f, 1.0f);
  light.setDiffuse(1.0f, 0.98f, 1.0f);
  light.setSpecular(1.0f, 1.0f, 1.0f);
}

// Base of the tests that need GL. Errors are drained before each test and checked after it, so a
// GL error fails the test that raised it rather than a later one.
class ShaderGlTest : public GlTest {
 protected:
  void SetUp() override {
    // GL may hold more than one error flag and each call returns a single one, hence the loop.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override {
    // Leaves no program current for the next test. Fixture members are destroyed only after this
    // function, so errors from their destructors are not seen by the check below but drained by
    // the next SetUp().
    glUseProgram(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
};

// A test whose program ends the process.
class ShaderDeathTest : public ShaderGlTest {
 protected:
  // With this style the child runs the test again from its start up to the expected exit, so
  // everything before that statement happens in both processes. GoogleTest puts its flags back
  // after each test, so the setting does not leak.
  void SetUp() override {
    ShaderGlTest::SetUp();
    // The child process opens a window of its own rather than sharing a fork's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

// ---------------------------------------------------------------------------
// The program table and the game's sources

struct ProgramCase : testsupport::NamedCase {
  ProgramId id;
  // Attribute name -> location the callers' vertex layouts rely on.
  std::map<std::string, GLint> attributes;
  // Uniforms the callers set and the program must therefore read.
  std::vector<const char*> uniforms;
};

// These are locations, not the order within a record. A ParticleVertex begins with its texture
// coordinates, which go to location 3, and ends with its position, which goes to location 0;
// kParticleLayout lists the offsets.
const std::map<std::string, GLint> kAllAttributes = {
    {"vertexPosition", 0}, {"vertexColor", 1}, {"vertexNormal", 2}, {"vertexTexCoords", 3}};
const std::vector<const char*> kLitUniforms = {"modelMatrix",        "modelViewProjectionMatrix",
                                               "normalMatrix",       "cameraPosition",
                                               "lightCount",         "lightPositions",
                                               "diffuseLightColors", "lightAttenuationConstants",
                                               "ambientLightColors", "specularLightColors"};
const std::vector<const char*> kParticleUniforms = {"modelViewProjectionMatrix",
                                                    "shaderModeSwitch",
                                                    "time",
                                                    "randomNumber",
                                                    "timeBetweenGeneratingVertices",
                                                    "particleOldAge",
                                                    "shipPosition",
                                                    "shipFlightVector",
                                                    "framebufferHeight",
                                                    "colorMap0"};

// names plus a few more.
std::vector<const char*> with(std::vector<const char*> names, std::initializer_list<const char*> more) {
  // The list is taken by value, so the shared constant passed in stays as it was.
  names.insert(names.end(), more);
  return names;
}

class ShaderManagerTest : public ShaderGlTest, public testing::WithParamInterface<ProgramCase> {};

TEST_P(ShaderManagerTest, BuildsTheProgramAndMakesItCurrent) {
  const ProgramCase& c = GetParam();
  ShaderManager manager;
  Shader* shader = manager.use(c.id);

  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->getName(), c.name);
  EXPECT_EQ(manager.current(), shader);
  GLint current = 0;
  // Asks GL as well as the manager, so a manager that notes a program without making it current
  // would fail here.
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), shader->id());
  GLint linked = GL_FALSE;
  glGetProgramiv(shader->id(), GL_LINK_STATUS, &linked);
  EXPECT_TRUE(linked);

  GLint attributeCount = 0;
  glGetProgramiv(shader->id(), GL_ACTIVE_ATTRIBUTES, &attributeCount);
  // The count has to match exactly: an attribute that the program reads but no caller feeds is a
  // failure. Unread declarations are not active and do not count. Uniforms below are only checked
  // for presence.
  EXPECT_EQ(attributeCount, static_cast<GLint>(c.attributes.size()));
  for (const auto& [attributeName, location] : c.attributes) {
    EXPECT_EQ(glGetAttribLocation(shader->id(), attributeName.c_str()), location) << attributeName;
  }
  for (const char* uniformName : c.uniforms) {
    // A location of -1 also means declared but never read, since the linker drops such uniforms.
    // That is why this proves the program really uses what its callers set.
    EXPECT_NE(glGetUniformLocation(shader->id(), uniformName), -1) << uniformName;
  }
  // Output 0 is what ends up in the first colour attachment, the one Canvas reads back.
  EXPECT_EQ(glGetFragDataLocation(shader->id(), "vFragColor"), 0);
}

// The name of a case is compared with getName(), so it must match the program's own name to the
// letter and case. For the lens flare program, flareColor is expected twice, as the attribute at
// location 3 and as a uniform.
INSTANTIATE_TEST_SUITE_P(
    Table, ShaderManagerTest,
    testing::Values(
        ProgramCase{
            "shader", ProgramId::Basic, {{"vertexPosition", 0}, {"vertexColor", 1}, {"vertexNormal", 2}}, kLitUniforms},
        ProgramCase{
            "SkyboxShader", ProgramId::Skybox, {{"vertexPosition", 0}}, {"modelViewProjectionMatrix", "cubeMap"}},
        ProgramCase{"texturedShader", ProgramId::Textured, kAllAttributes, with(kLitUniforms, {"colorMap0"})},
        ProgramCase{"envMapTexturedShader", ProgramId::EnvMapTextured, kAllAttributes,
                    with(kLitUniforms, {"colorMap0", "cubeMap"})},
        ProgramCase{"SpaceDustShader",
                    ProgramId::SpaceDust,
                    kAllAttributes,
                    {"modelViewProjectionMatrix", "shaderModeSwitch", "time", "framebufferHeight", "colorMap0"}},
        ProgramCase{"LensFlareShader",
                    ProgramId::LensFlare,
                    {{"vertexPosition", 0}, {"flareSize", 1}, {"flareType", 2}, {"flareColor", 3}},
                    {"modelViewProjectionMatrix", "flareColor", "colorMap0", "colorMap1", "colorMap2"}},
        ProgramCase{"pixelQueryShader", ProgramId::PixelQuery, {{"vertexPosition", 0}}, {"modelViewProjectionMatrix"}},
        ProgramCase{"PostProcessBloom",
                    ProgramId::PostProcessBloom,
                    {{"vertexPosition", 0}, {"vertexTexCoords", 3}},
                    {"modelViewProjectionMatrix", "shaderModeSwitch", "time", "colorMap", "colorMapRect"}},
        ProgramCase{"OffGas", ProgramId::OffGas, kAllAttributes, kParticleUniforms},
        ProgramCase{"Explosion", ProgramId::Explosion, kAllAttributes, kParticleUniforms}),
    testing::PrintToStringParamName());

// An id beyond the table is a fault in the game itself: it ends with the id
// named rather than read past the table.
TEST_F(ShaderDeathTest, ManagerEndsTheGameForAnIdBeyondItsTable) {
  ShaderManager manager;
  // The valid ids run from 0 to 9, so 10 is the first one past the end.
  EXPECT_EXIT(manager.use(static_cast<ProgramId>(10)), testing::ExitedWithCode(1),
              "ShaderManager::get: no shader program with id 10\n");
}

class ShaderManagerCacheTest : public ShaderGlTest {};

// The particle programs are built for transform feedback: their four
// outputs, in record order, are what a simulation step writes; no other
// program captures anything.
TEST_F(ShaderManagerCacheTest, OnlyTheParticleProgramsFeedBackTheirRecords) {
  ShaderManager manager;
  // Covers all ten programs by number, including those that other tests never ask for. get() is
  // enough, since the queries take a program id and need no current program.
  for (int id = 0; id < 10; ++id) {
    Shader* program = manager.get(static_cast<ProgramId>(id));
    SCOPED_TRACE(program->getName());
    const bool particles = id == static_cast<int>(ProgramId::SpaceDust) || id == static_cast<int>(ProgramId::OffGas) ||
                           id == static_cast<int>(ProgramId::Explosion);
    GLint outputs = 0;
    glGetProgramiv(program->id(), GL_TRANSFORM_FEEDBACK_VARYINGS, &outputs);
    EXPECT_EQ(outputs, particles ? 4 : 0);
    if (!particles) continue;
    GLint mode = 0;
    glGetProgramiv(program->id(), GL_TRANSFORM_FEEDBACK_BUFFER_MODE, &mode);
    EXPECT_EQ(mode, GL_INTERLEAVED_ATTRIBS);
    char name[64];
    GLsizei length = 0;
    GLsizei size = 0;
    GLenum type = 0;
    // Index 3 is the last of the four outputs. ShaderFeedbackTest checks all names and types for
    // two of these programs; this covers the dust program too.
    glGetTransformFeedbackVarying(program->id(), 3, sizeof(name), &length, &size, &type, name);
    EXPECT_STREQ(name, "transformFeedbackPosition");
  }
}

TEST_F(ShaderManagerCacheTest, SecondGetReusesTheProgramAndUsesItAgain) {
  ShaderManager manager;
  Shader* jet = manager.use(ProgramId::OffGas);
  const std::vector<float> firstRandom = uniformFloats(jet->id(), "randomNumber", 4);
  // Switches away in between, so the next use() has to make the first program current again
  // instead of merely finding it still in place.
  manager.use(ProgramId::PixelQuery);

  EXPECT_EQ(manager.use(ProgramId::OffGas), jet);
  EXPECT_EQ(manager.current(), jet);
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), jet->id());
  // Every use draws fresh random numbers.
  EXPECT_NE(uniformFloats(jet->id(), "randomNumber", 4), firstRandom);
}

// Asking for a program only builds it: the program in use stays.
TEST_F(ShaderManagerCacheTest, GetBuildsWithoutChangingTheCurrentProgram) {
  ShaderManager manager;
  Shader* plain = manager.use(ProgramId::Basic);
  Shader* explosion = manager.get(ProgramId::Explosion);
  // Stops here if both ids led to the same object, because the comparisons that follow would then
  // say nothing.
  ASSERT_NE(explosion, plain);
  EXPECT_NE(explosion->id(), 0u);
  EXPECT_EQ(manager.current(), plain);
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), plain->id());
}

TEST_F(ShaderManagerCacheTest, ReloadDropsProgramsAndRereadsSourcesOnNextGet) {
  // Declared before the manager, so the sources are in place for the first build and the tree
  // outlives the manager.
  ScratchDataTree tree;
  tree.copyGameProgram("pixelQueryShader");
  ShaderManager manager;
  // Reloading a manager that has built nothing yet must work and leave no current program.
  manager.reloadAll();
  EXPECT_EQ(manager.current(), nullptr);

  const GLuint before = manager.use(ProgramId::PixelQuery)->id();
  // The game's own source has no such uniform, so finding it later can only come from the replaced
  // file.
  EXPECT_EQ(glGetUniformLocation(before, "marker"), -1);
  tree.write("pixelQueryShader.frag",
             "#version 330 core\nuniform vec4 marker;\nout vec4 vFragColor;\nvoid main() { "
             "vFragColor = marker; }\n");

  manager.reloadAll();
  EXPECT_EQ(manager.current(), nullptr);
  // GL keeps a deleted program alive while it is still current, and glIsProgram would go on
  // answering true. A false answer therefore shows that it was deleted and is no longer in use.
  EXPECT_FALSE(glIsProgram(before));
  GLint current = -1;
  // Starts from -1, so the 0 expected below has to come from GL.
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);

  Shader* rebuilt = manager.use(ProgramId::PixelQuery);
  EXPECT_EQ(manager.current(), rebuilt);
  // GL may hand out the old id number again, so comparing ids would prove nothing. The new uniform
  // shows that the changed source was read.
  EXPECT_NE(glGetUniformLocation(rebuilt->id(), "marker"), -1);
}

// Builds every program of the table and then asks for each of them with
// the files gone; ends the process with 0 when none had to be read again.
[[noreturn]] void buildAllThenUseWithoutFiles(const ScratchDataTree& tree) {
  // A missing source makes a build end the process with code 1, so reaching the exit at the end
  // shows that no program was built after the files went. The last id is Explosion, hence the
  // inclusive bound. std::exit does not run the destructors of local objects, so the child's
  // manager and tree are not cleaned up here.
  ShaderManager manager;
  manager.buildAll();
  tree.remove();
  for (int id = 0; id <= static_cast<int>(ProgramId::Explosion); ++id) manager.use(static_cast<ProgramId>(id));
  std::exit(0);
}

class ShaderManagerBuildAllTest : public ShaderDeathTest {};

TEST_F(ShaderManagerBuildAllTest, BuildsEveryProgramBeforeItIsAskedFor) {
  ScratchDataTree tree;
  tree.copyGamePrograms();
  // The empty pattern accepts whatever the child prints; only the exit code counts.
  EXPECT_EXIT(buildAllThenUseWithoutFiles(tree), testing::ExitedWithCode(0), "");
}

class ShaderManagerLateProgramTest : public ShaderManagerBuildAllTest,
                                     public testing::WithParamInterface<const char*> {};

// Programs the match draws with only late are checked before play starts.
TEST_P(ShaderManagerLateProgramTest, BrokenFileEndsTheGameWithCodeOneAtTheStart) {
  ScratchDataTree tree;
  tree.copyGamePrograms();
  // Everything else stays in place, so the one file named by the parameter is the only cause of
  // failure.
  tree.remove(GetParam());
  ShaderManager manager;
  EXPECT_EXIT(manager.buildAll(), testing::ExitedWithCode(1),
              std::string("Shader failed to read file \\.\\./data/shader/") + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Files, ShaderManagerLateProgramTest,
                         testing::Values("LensFlareShader.frag", "texturedShader.vert", "Explosion.geom"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and underscores, so the dot
                           // is cut out: "Explosion.geom" becomes "Explosiongeom". Every value
                           // must contain a dot, as erase() throws when find() comes back
                           // empty-handed.
                           std::string name = info.param;
                           name.erase(name.find('.'), 1);
                           return name;
                         });

// ---------------------------------------------------------------------------
// Uniform setters

// Reads every uniform a setter can reach, so none is optimised away.
const char* const kProbeVertex = R"(#version 330 core
in vec3 vertexPosition;
uniform mat4 modelMatrix;
uniform mat4 modelViewProjectionMatrix;
uniform mat3 normalMatrix;
uniform vec3 cameraPosition;
uniform vec3 shipPosition;
uniform vec3 shipFlightVector;
uniform int lightCount;
uniform vec3 lightPositions[4];
uniform vec3 diffuseLightColors[4];
uniform vec3 lightAttenuationConstants[4];
uniform vec3 ambientLightColors[4];
uniform vec3 specularLightColors[4];
uniform int framebufferWidth;
uniform int framebufferHeight;
uniform float time;
uniform float timeBetweenGeneratingVertices;
uniform float particleOldAge;
uniform vec4 randomNumber;
uniform int shaderModeSwitch;
uniform vec4 flareColor;
out vec4 probe;
void main() {
  vec3 sum = normalMatrix * (cameraPosition + shipPosition + shipFlightVector);
  for (int i = 0; i < 4; ++i) {
    sum += lightPositions[i] + diffuseLightColors[i] + lightAttenuationConstants[i] + ambientLightColors[i] +
           specularLightColors[i];
  }
  float scalars = float(lightCount + framebufferWidth + framebufferHeight + shaderModeSwitch) + time +
                  timeBetweenGeneratingVertices + particleOldAge;
  probe = vec4(sum, scalars) + randomNumber + flareColor;
  gl_Position = modelViewProjectionMatrix * modelMatrix * vec4(vertexPosition, 1.0);
}
)";
// Passes the sum from the vertex stage on to the output. Were it ignored here, the linker could
// drop the uniforms behind it and their locations would be -1.
const char* const kProbeFragment =
    "#version 330 core\nin vec4 probe;\nout vec4 vFragColor;\nvoid main() { vFragColor = probe; "
    "}\n";
// Declares no uniform at all, so every setter meets a program that lacks its target. The same
// source serves as the intact vertex stage in the build failure cases.
const char* const kBareVertex =
    "#version 330 core\nin vec3 vertexPosition;\nvoid main() { gl_Position = vec4(vertexPosition, "
    "1.0); }\n";
const char* const kBareFragment = "#version 330 core\nout vec4 vFragColor;\nvoid main() { vFragColor = vec4(1.0); }\n";

// Adds up to 0xCFF; bits 0x100 and 0x200 are not part of it.
constexpr unsigned kEveryUniformGroup = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x400 | 0x800;

struct MaskCase : testsupport::NamedCase {
  unsigned uniformMask;
  unsigned options;
  // Whether the groups behind a mask bit or the flare option get uploaded.
  bool maskedGroupsUploaded;
};

class ShaderUniformMaskTest : public ShaderGlTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(ShaderUniformMaskTest, SettersUploadExactlyWhatTheMasksAllow) {
  const MaskCase& c = GetParam();
  ScratchDataTree tree;
  // The scratch sources are found under the name given to buildShader(), so both have to agree.
  tree.writeProgram("probe", kProbeVertex, kProbeFragment);
  std::unique_ptr<Shader> shader = buildShader("probe", attribute::Position, c.uniformMask, c.options);

  std::srand(7);
  shader->use();
  // use() draws its four random numbers right after the first seeding. Seeding again with the same
  // value replays the sequence, so the four calls in the next line give the numbers the program
  // should have received. A braced list is evaluated from left to right, which keeps the
  // components in order.
  std::srand(7);
  const std::vector<float> random = {randomFloat(0, 1), randomFloat(0, 1), randomFloat(0, 1), randomFloat(0, 1)};

  // Uneven scales and offsets make mistakes visible. The normal matrix has the diagonal (0.5,
  // 0.25, 0.125), unlike the model's (2, 4, 8). The order of the product shows too: with
  // viewProjection * model the origin goes to (1, 2, 3) and then to (6, 4, 9), while the reverse
  // order would give (11, 2, 3).
  const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), {1, 2, 3}), {2, 4, 8});
  const glm::mat4 viewProjection = glm::scale(glm::translate(glm::mat4(1.0f), {5, 0, 0}), {1, 2, 3});
  Light light;
  setUpGameLight(light);
  Light camera;
  camera.setPosition(7, 8, 9);
  shader->setMatrices(model, viewProjection);
  shader->setLights({light.values()});
  shader->setCameraPosition(camera.getPosition());
  shader->setShipVectors({1, 2, 3}, {4, 5, 6});
  shader->setFramebufferSize(640, 480);
  shader->setShaderModeSwitch(3);
  shader->setTime(2.5f);
  shader->setFlareColor(0.1f, 0.2f, 0.3f, 0.4f);

  const GLuint id = shader->id();
  // GL sets uniforms to zero when a program links, so zeros are what a group shows when its setter
  // uploaded nothing.
  const auto masked = [&](std::vector<float> values) {
    if (!c.maskedGroupsUploaded) std::fill(values.begin(), values.end(), 0.0f);
    return values;
  };
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
  const glm::mat4 modelViewProjection = viewProjection * model;
  expectNear(uniformFloats(id, "modelMatrix", 16), masked(floatsOf(glm::value_ptr(model), 16)), "modelMatrix");
  expectNear(uniformFloats(id, "modelViewProjectionMatrix", 16),
             masked(floatsOf(glm::value_ptr(modelViewProjection), 16)), "modelViewProjectionMatrix");
  expectNear(uniformFloats(id, "normalMatrix", 9), masked(floatsOf(glm::value_ptr(normalMatrix), 9)), "normalMatrix");
  EXPECT_EQ(uniformInt(id, "lightCount"), c.maskedGroupsUploaded ? 1 : 0);
  expectNear(uniformFloats(id, "lightPositions[0]", 3), masked(floatsOf(light.getPosition())), "lightPositions");
  expectNear(uniformFloats(id, "time", 1), masked({2.5f}), "time");
  expectNear(uniformFloats(id, "flareColor", 4), masked({0.1f, 0.2f, 0.3f, 0.4f}), "flareColor");
  expectNear(uniformFloats(id, "randomNumber", 4), masked(random), "randomNumber");

  // These have no mask bit: every program that declares them gets them.
  expectNear(uniformFloats(id, "cameraPosition", 3), {7, 8, 9}, "cameraPosition");
  expectNear(uniformFloats(id, "shipPosition", 3), {1, 2, 3}, "shipPosition");
  expectNear(uniformFloats(id, "shipFlightVector", 3), {4, 5, 6}, "shipFlightVector");
  EXPECT_EQ(uniformInt(id, "framebufferWidth"), 640);
  EXPECT_EQ(uniformInt(id, "framebufferHeight"), 480);
  EXPECT_EQ(uniformInt(id, "shaderModeSwitch"), 3);
  // Nothing in this test passes 0.05 or 4.9, so the shader has to supply both values itself, even
  // with an empty mask.
  expectNear(uniformFloats(id, "timeBetweenGeneratingVertices", 1), {0.05f}, "timeBetweenGeneratingVertices");
  expectNear(uniformFloats(id, "particleOldAge", 1), {4.9f}, "particleOldAge");
  shader->destroy();
}

INSTANTIATE_TEST_SUITE_P(Masks, ShaderUniformMaskTest,
                         testing::Values(MaskCase{"everyGroup", kEveryUniformGroup, shaderOption::Flare, true},
                                         MaskCase{"noGroup", 0, 0, false}),
                         testing::PrintToStringParamName());

class ShaderUniformTest : public ShaderGlTest {};

// A program that declares none of the uniforms, with every group in its
// masks: the setters leave the texture units and the random generator as
// they were. (A missing guard would bind textures to units the program never
// samples, or draw random numbers that move the ships' start places.)
TEST_F(ShaderUniformTest, SettersForUniformsTheProgramLacksLeaveUnitsAndRandomNumbersAlone) {
  ScratchDataTree tree;
  tree.writeProgram("bare", kBareVertex, kBareFragment);
  std::unique_ptr<Shader> shader = buildShader("bare", attribute::All, kEveryUniformGroup, shaderOption::Flare);
  Light light;
  setUpGameLight(light);
  // The first texture marks the units beforehand and the other two are offered to the program. If
  // either of those turns up on a unit, a binding took place.
  const std::array<GLuint, 3> textures = {solidTexture(GL_TEXTURE_2D, 1, 1, {0, 0, 255, 255}),
                                          solidTexture(GL_TEXTURE_2D, 1, 1, {255, 255, 255, 255}),
                                          solidTexture(GL_TEXTURE_2D, 1, 1, {255, 0, 0, 255})};
  const GLuint before = textures[0];
  const std::array<GLenum, 3> units = {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2};
  for (const GLenum unit : units) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, before);
  }
  // Unit 3 is outside the three that are checked, so any setter that selects a unit and leaves it
  // active is noticed.
  glActiveTexture(GL_TEXTURE3);
  std::srand(11);
  // Notes the first number after seeding and then seeds again. One number drawn by use() or a
  // setter would make the later call return the second of the sequence instead.
  const int firstRandom = std::rand();
  std::srand(11);

  shader->use();
  shader->setMatrices(glm::mat4(2.0f), glm::mat4(3.0f));
  shader->setLights({light.values()});
  shader->setCameraPosition(light.getPosition());
  shader->setShipVectors({1, 2, 3}, {4, 5, 6});
  shader->setFramebufferSize(10, 20);
  shader->setShaderModeSwitch(1);
  shader->setTime(1.0f);
  shader->setFlareColor(1, 1, 1, 1);
  shader->bindColorMaps({textures[1], textures[2]});

  EXPECT_EQ(std::rand(), firstRandom) << "random numbers drawn for a program without them";
  GLint active = 0;
  // Has to be read before boundTexture() is called, because that leaves unit 0 active.
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE3);
  for (const GLenum unit : units)
    EXPECT_EQ(boundTexture(unit, GL_TEXTURE_BINDING_2D), before) << "unit " << unit - GL_TEXTURE0;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
  shader->destroy();
}

struct LightCase : testsupport::NamedCase {
  bool withLight;
};

class ShaderLightTest : public ShaderGlTest, public testing::WithParamInterface<LightCase> {};

TEST_P(ShaderLightTest, UploadsTheRegisteredLightsAndZerosTheRest) {
  ShaderManager manager;
  Shader* shader = manager.use(ProgramId::Basic);
  // An earlier light fills entry 0 with values of its own. In the case without lights these must
  // be overwritten with zeros; a setter that merely lowered the count would leave (1, 1, 1)
  // behind.
  Light stale;
  stale.setPosition(1, 1, 1);
  shader->setLights({stale.values()});
  Light light;
  setUpGameLight(light);
  std::vector<LightValues> lights;
  if (GetParam().withLight) lights.push_back(light.values());

  shader->setLights(lights);

  const GLuint id = shader->id();
  EXPECT_EQ(uniformInt(id, "lightCount"), static_cast<GLint>(lights.size()));
  // Further lights add only their ambient and diffuse shares, so the
  // program reads one entry of the attenuations and highlights.
  struct UploadedArray {
    const char* name;
    glm::vec3 value;
    int entriesRead;
  };
  const std::vector<UploadedArray> arrays = {{"lightPositions", light.getPosition(), 4},
                                             {"lightAttenuationConstants", light.getAttenuation(), 1},
                                             {"ambientLightColors", light.getAmbient(), 4},
                                             {"diffuseLightColors", light.getDiffuse(), 4},
                                             {"specularLightColors", light.getSpecular(), 1}};
  for (const auto& [arrayName, value, entriesRead] : arrays) {
    for (int entry = 0; entry < entriesRead; ++entry) {
      // Only entry 0 can hold a light, as at most one is registered. All further entries that the
      // program reads must be zero in both cases.
      const glm::vec3 expected = (entry == 0 && GetParam().withLight) ? value : glm::vec3(0.0f);
      const std::string element = std::string(arrayName) + "[" + std::to_string(entry) + "]";
      expectNear(uniformFloats(id, element, 3), floatsOf(expected), element);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Registries, ShaderLightTest,
                         testing::Values(LightCase{"noLight", false}, LightCase{"gameLight", true}),
                         testing::PrintToStringParamName());

TEST_F(ShaderUniformTest, ParticleProgramsReceiveTheirAgeLimits) {
  ShaderManager manager;
  // The program table lists these two uniforms for these two programs only.
  for (const ProgramId id : {ProgramId::OffGas, ProgramId::Explosion}) {
    const GLuint program = manager.use(id)->id();
    expectNear(uniformFloats(program, "particleOldAge", 1), {4.9f}, "particleOldAge");
    expectNear(uniformFloats(program, "timeBetweenGeneratingVertices", 1), {0.05f}, "timeBetweenGeneratingVertices");
  }
}

// ---------------------------------------------------------------------------
// Texture units

struct UnitCase : testsupport::NamedCase {
  // The pair of cases differs in whether the program samples an environment map, which shifts the
  // first colour texture from unit 0 to unit 1.
  ProgramId programId;
  // Unit of the first numbered colour texture.
  GLint colorMap0Unit;
  // Whether the program has an environment cube map on unit 0.
  bool cubeMap;
};

class ShaderTextureUnitTest : public ShaderGlTest, public testing::WithParamInterface<UnitCase> {};

TEST_P(ShaderTextureUnitTest, CubeMapTakesUnitZeroAndMovesColourTexturesUp) {
  const UnitCase& c = GetParam();
  ShaderManager manager;
  Shader* shader = manager.use(c.programId);
  const GLuint cube = cubeTexture({});
  const GLuint colour = solidTexture(GL_TEXTURE_2D, 1, 1, {255, 0, 0, 255});

  // Called for both programs. The one without a cube map must ignore it, which the last branch
  // below checks on unit 0.
  shader->bindCubeMap(cube);
  shader->bindColorMaps({colour});

  EXPECT_EQ(uniformInt(shader->id(), "colorMap0"), c.colorMap0Unit);
  EXPECT_EQ(boundTexture(GL_TEXTURE0 + c.colorMap0Unit, GL_TEXTURE_BINDING_2D), colour);
  if (c.cubeMap) {
    EXPECT_EQ(uniformInt(shader->id(), "cubeMap"), 0);
    EXPECT_EQ(boundTexture(GL_TEXTURE0, GL_TEXTURE_BINDING_CUBE_MAP), cube);
  } else {
    EXPECT_NE(boundTexture(GL_TEXTURE0, GL_TEXTURE_BINDING_CUBE_MAP), cube);
  }
  glDeleteTextures(1, &cube);
  glDeleteTextures(1, &colour);
}

INSTANTIATE_TEST_SUITE_P(Programs, ShaderTextureUnitTest,
                         testing::Values(UnitCase{"envMapTextured", ProgramId::EnvMapTextured, 1, true},
                                         UnitCase{"textured", ProgramId::Textured, 0, false}),
                         testing::PrintToStringParamName());

TEST_F(ShaderUniformTest, NumberedColourMapsWithGapsKeepTheirUnits) {
  ScratchDataTree tree;
  // The source leaves out colorMap1 on purpose. A binder that counted the samplers it finds would
  // put the third texture on unit 1.
  tree.writeProgram("gaps", kBareVertex,
                    "#version 330 core\nuniform sampler2D colorMap0;\nuniform sampler2D colorMap2;\nout "
                    "vec4 vFragColor;\n"
                    "void main() { vFragColor = texture(colorMap0, vec2(0.5)) + texture(colorMap2, "
                    "vec2(0.5)); }\n");
  std::unique_ptr<Shader> shader = buildShader("gaps", attribute::Position, uniform::ColorMaps, 0);
  shader->use();
  // Empties the three units first, so that a zero on unit 1 afterwards means nothing was bound
  // there.
  for (const GLenum unit : {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2}) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  std::vector<GLuint> textures;
  for (int i = 0; i < 3; ++i) textures.push_back(solidTexture(GL_TEXTURE_2D, 1, 1, {255, 255, 255, 255}));

  // The textures are handed over as a set, which sorts them by name. The checks below rely on GL
  // having given out the names in ascending order, so that textures[0] comes first.
  shader->bindColorMaps({textures.begin(), textures.end()});

  EXPECT_EQ(boundTexture(GL_TEXTURE0, GL_TEXTURE_BINDING_2D), textures[0]);
  EXPECT_EQ(boundTexture(GL_TEXTURE1, GL_TEXTURE_BINDING_2D), 0u);
  EXPECT_EQ(boundTexture(GL_TEXTURE2, GL_TEXTURE_BINDING_2D), textures[2]);
  EXPECT_EQ(uniformInt(shader->id(), "colorMap0"), 0);
  EXPECT_EQ(uniformInt(shader->id(), "colorMap2"), 2);
  glDeleteTextures(3, textures.data());
  shader->destroy();
}

// ---------------------------------------------------------------------------
// Transform feedback and vertex layouts

class ShaderFeedbackTest : public ShaderGlTest, public testing::WithParamInterface<ProgramId> {};

TEST_P(ShaderFeedbackTest, DeclaresTheFourParticleOutputsInRecordOrder) {
  ShaderManager manager;
  const GLuint id = manager.use(GetParam())->id();

  GLint outputs = 0;
  glGetProgramiv(id, GL_TRANSFORM_FEEDBACK_VARYINGS, &outputs);
  // Stops here on a wrong count, so the loop below never asks for an output that does not exist.
  ASSERT_EQ(outputs, 4);
  GLint mode = 0;
  glGetProgramiv(id, GL_TRANSFORM_FEEDBACK_BUFFER_MODE, &mode);
  EXPECT_EQ(mode, GL_INTERLEAVED_ATTRIBS);
  // Interleaved outputs are written one after another without gaps: 4 + 4 + 3 + 4 floats make 15
  // floats or 60 bytes, with starts at 0, 16, 32 and 44. That is the stride and the offsets in
  // kParticleLayout, which is why a buffer written by one step can be read by the next. Changing
  // the order or a type here means changing the record as well.
  const std::array<std::pair<const char*, GLenum>, 4> expected = {{{"transformFeedbackTextcoord", GL_FLOAT_VEC4},
                                                                   {"transformFeedbackColor", GL_FLOAT_VEC4},
                                                                   {"transformFeedbackNormal", GL_FLOAT_VEC3},
                                                                   {"transformFeedbackPosition", GL_FLOAT_VEC4}}};
  for (GLuint i = 0; i < 4; ++i) {
    char outputName[64] = {};
    GLsizei size = 0;
    GLenum type = 0;
    glGetTransformFeedbackVarying(id, i, sizeof(outputName), nullptr, &size, &type, outputName);
    EXPECT_STREQ(outputName, expected[i].first);
    EXPECT_EQ(type, expected[i].second) << expected[i].first;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ShaderFeedbackTest, testing::Values(ProgramId::OffGas, ProgramId::Explosion));

// What one attribute pointer should look like. The integer flag tells a pointer whose values reach
// the shader as ints from one whose values are converted to float.
struct AttributeState {
  GLuint location;
  GLint size;
  GLint stride;
  std::size_t offset;
  bool integer;
};

// Attribute pointers relative to base (null: offsets into a buffer).
void expectLayout(const std::vector<AttributeState>& expected, const char* base) {
  // GL reports the pointer exactly as it was given. With a buffer bound that is a byte offset, so
  // base is null and only the offset remains; with client memory it is a real address, base plus
  // the offset.
  for (const AttributeState& attribute : expected) {
    GLint size = 0;
    GLint stride = 0;
    GLint integer = -1;
    void* pointer = nullptr;
    glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribiv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
    glGetVertexAttribPointerv(attribute.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    EXPECT_EQ(size, attribute.size) << "location " << attribute.location;
    EXPECT_EQ(stride, attribute.stride) << "location " << attribute.location;
    EXPECT_EQ(integer != 0, attribute.integer) << "location " << attribute.location;
    EXPECT_EQ(static_cast<const char*>(pointer), base + attribute.offset) << "location " << attribute.location;
  }
}

// Each entry gives location, components, stride, offset and the integer flag. The position has
// four floats in the record, from byte 44 to 60, but only three are fed, so the shader does not
// receive its w.
const std::vector<AttributeState> kParticleLayout = {
    {3, 4, 60, 0, false}, {1, 4, 60, 16, false}, {2, 3, 60, 32, false}, {0, 3, 60, 44, false}};

class ShaderLayoutTest : public ShaderGlTest {};

TEST_F(ShaderLayoutTest, FlareRecordsFeedPositionSizeIntegerTypeAndColour) {
  const BoundVertexArray sprites;

  setFlareVertexLayout();

  // The record is packed into 36 bytes: position from 0, size at 12, type at 16 and the colour
  // from 20 to 36. The type is the one integer attribute, so that it arrives as a whole number to
  // pick a texture by.
  expectLayout({{0, 3, 36, 0, false}, {1, 1, 36, 12, false}, {2, 1, 36, 16, true}, {3, 4, 36, 20, false}}, nullptr);
}

TEST_F(ShaderLayoutTest, ParticleRecordsFeedTheBoundBufferOrClientMemory) {
  {
    // The inner block ends this object before the second half starts, which brings back vertex
    // array 0 with no array buffer bound. With a buffer still bound, the client address below
    // would be taken as an offset.
    const BoundVertexArray records;
    setParticleVertexLayout();
    expectLayout(kParticleLayout, nullptr);
    GLint source = 0;
    // The binding stored with the attribute is the buffer that was bound when the pointer was set,
    // so this shows that the layout function bound none of its own.
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &source);
    EXPECT_EQ(static_cast<GLuint>(source), records.buffer());
  }

  // Vertex array 0 of the compatibility context reads client memory.
  const std::vector<ParticleVertex> client(2);
  const char* base = reinterpret_cast<const char*>(client.data());
  setParticleVertexLayoutAt(base);
  expectLayout(kParticleLayout, base);
}

TEST_F(ShaderLayoutTest, ReadTextFileEndsWithZeroOrGivesNothing) {
  ScratchDataTree tree;
  tree.write("text.vert", "void main() {}");

  // The relative path works because the tree has made its bin directory the current one. The text
  // written above has no zero at its end, so the string comparison holds only if the reader adds
  // one.
  const std::unique_ptr<char[]> text = readTextFile("../data/shader/text.vert");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text.get(), "void main() {}");
  EXPECT_EQ(readTextFile("../data/shader/absent.vert"), nullptr);
}

// A FIFO in place of a source is refused instead of blocking the build; the
// program then fails as with a missing source and ends the process.
TEST_F(ShaderLayoutTest, RefusedSourceSaysWhyAndEndsTheProcessWithCodeOne) {
  // This fixture does not derive from ShaderDeathTest, so the style is chosen here.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ScratchDataTree tree;
  tree.copyGameProgram("SkyboxShader");
  // mkfifo fails when the path already exists, so the copied source has to go first. The vertex
  // source stays intact, which leaves the FIFO as the only cause of failure.
  tree.remove("SkyboxShader.frag");
  ASSERT_EQ(mkfifo("../data/shader/SkyboxShader.frag", 0600), 0);
  Shader shader("SkyboxShader");
  shader.setAttributeMask(attribute::Position);
  EXPECT_EXIT(shader.build(), testing::ExitedWithCode(1),
              "\\.\\./data/shader/SkyboxShader\\.frag: refused: it is a FIFO, not a regular file\n"
              "Shader failed to read file \\.\\./data/shader/SkyboxShader\\.frag\n");
}

// ---------------------------------------------------------------------------
// Failures

struct FailureCase : testsupport::NamedCase {
  // File name to contents, written into the scratch tree before the build; an empty map means no
  // sources at all. The expected error is a regular expression, so dots and brackets in it are
  // escaped.
  std::map<std::string, std::string> files;
  unsigned options;
  const char* expectedError;
};

// Uses an undeclared name that compilers quote in their log, so the test can look for it without
// knowing the rest of the driver's wording.
const char* const kBrokenFragment = "#version 330 core\nout vec4 vFragColor;\nvoid main() { vFragColor = oops; }\n";
// Compiles, but a program cannot link without an entry point.
const char* const kFragmentWithoutMain =
    "#version 330 core\nout vec4 vFragColor;\nvoid paint() { vFragColor = vec4(1.0); }\n";

class ShaderBuildFailureTest : public ShaderDeathTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ShaderBuildFailureTest, ReportsAndEndsTheProcessWithCodeOne) {
  const FailureCase& c = GetParam();
  ScratchDataTree tree;
  for (const auto& [file, text] : c.files) tree.write(file, text);
  // The name fixes which files are read, so the cases have to call theirs "broken" plus an
  // extension.
  Shader shader("broken");
  shader.setAttributeMask(attribute::Position);
  shader.setOptions(c.options);

  EXPECT_EXIT(shader.build(), testing::ExitedWithCode(1), c.expectedError);
}

// The cases also pin down how far a build goes: a stage that cannot be read or compiled is
// reported, the remaining stages are still tried, and linking then fails and ends the process.
// With no files, both sources are named before the link error. Log text from the driver varies, so
// the link case only asks for a line with the word main and allows more lines after it.
INSTANTIATE_TEST_SUITE_P(
    Causes, ShaderBuildFailureTest,
    testing::Values(FailureCase{"missingFiles",
                                {},
                                0,
                                "Shader failed to read file \\.\\./data/shader/broken\\.vert\n.*"
                                "Shader failed to read file \\.\\./data/shader/broken\\.frag\n.*"
                                "Shader::link: Linking Shader failed for shader 'broken'\n"},
                    FailureCase{"missingGeometryStage",
                                {{"broken.vert", kBareVertex}, {"broken.frag", kBareFragment}},
                                shaderOption::GeometryStage,
                                "Shader failed to read file \\.\\./data/shader/broken\\.geom\n.*"
                                "Shader::link: Linking Shader failed for shader 'broken'\n.*"
                                "Shader files: [^\n]*broken\\.frag, \\.\\./data/shader/broken\\.geom\n"},
                    FailureCase{"compileError",
                                {{"broken.vert", kBareVertex}, {"broken.frag", kBrokenFragment}},
                                0,
                                "Shader failed to compile \\(file: \\.\\./data/shader/broken\\.frag\\)\n"
                                "Shader compile:\n.*oops.*\n"
                                "Shader::link: Linking Shader failed for shader 'broken'\n"},
                    FailureCase{"linkError",
                                {{"broken.vert", kBareVertex}, {"broken.frag", kFragmentWithoutMain}},
                                0,
                                "Shader::link: Linking Shader failed for shader 'broken'\n"
                                "[^\n]*main[^\n]*\n(.*\n)?"
                                "Shader files: \\.\\./data/shader/broken\\.vert, \\.\\./data/shader/broken\\.frag\n"}),
    testing::PrintToStringParamName());

TEST_F(ShaderUniformTest, GeometryFileIsReadOnlyWithTheGeometryOption) {
  ScratchDataTree tree;
  tree.writeProgram("flat", kBareVertex, kBareFragment);
  // This text could not compile, so a build that read the file in spite of the missing option
  // would end the process. The two attached stages counted below confirm that it was left alone.
  tree.write("flat.geom", "this is not GLSL");

  std::unique_ptr<Shader> shader = buildShader("flat", attribute::Position, 0, 0);

  GLint stages = 0;
  glGetProgramiv(shader->id(), GL_ATTACHED_SHADERS, &stages);
  EXPECT_EQ(stages, 2);
  GLint linked = GL_FALSE;
  glGetProgramiv(shader->id(), GL_LINK_STATUS, &linked);
  EXPECT_TRUE(linked);
  shader->destroy();
}

// A plain test without the GL fixture, since the call has to fail before there is any program to
// ask GL about.
TEST(ShaderIdTest, EndsTheProcessBeforeTheProgramExists) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Shader shader("never built");
  EXPECT_EXIT(shader.id(), testing::ExitedWithCode(1),
              "Shader::id: Trying to retrieve id before the program was assembled\\. This can mean "
              "no good, "
              "so I'll better die\\.\\.\n");
}

// ---------------------------------------------------------------------------
// What the game's programs draw and simulate

// The game's programs drawing into a canvas; most cover it with one square.
class ShaderOutputTest : public ShaderGlTest {
 protected:
  // These members are constructed before SetUp() runs, so a GL context must be current by then,
  // and errors raised while building them are drained rather than reported. They are destroyed in
  // reverse order, after TearDown().
  ShaderManager manager;
  Canvas canvas;
  Records quad{screenSquare(), {0, 1, 2, 0, 2, 3}};
};

struct LitCase : testsupport::NamedCase {
  glm::vec3 lightPosition;
  // Share of the texture colour the lit square shows.
  float minimum;
  // Both limits are factors on the texel. For a red of 200, the range 0.1 to 0.35 accepts values
  // from 20 to 71, counting the one level allowed for rounding.
  float maximum;
};

class ShaderLightingTest : public ShaderOutputTest, public testing::WithParamInterface<LitCase> {};

TEST_P(ShaderLightingTest, TexturedSurfaceIsLitByTheFarLight) {
  const LitCase& c = GetParam();
  // The three colour channels differ, so a swap between them would show.
  const Rgba texel = {200, 160, 120, 255};
  const GLuint texture = solidTexture(GL_TEXTURE_2D, 1, 1, texel);
  Light light;
  setUpGameLight(light);
  // Replaces only the position; attenuation and colours stay those of the game.
  light.setPosition(c.lightPosition);
  // Off the mirror direction of every case: no highlight in the centre.
  Light camera;
  camera.setPosition(0, 100, 10);

  Shader* shader = manager.use(ProgramId::Textured);
  shader->setLights({light.values()});
  shader->setCameraPosition(camera.getPosition());
  // With identity matrices the square keeps its place and its normal along +z, so a light at z =
  // 500 stands straight in front of it and one at z = -500 straight behind.
  shader->setMatrices(glm::mat4(1.0f), glm::mat4(1.0f));
  shader->bindColorMaps({texture});
  quad.draw(*shader, GL_TRIANGLES, 6, true);

  const Rgba pixel = canvas.centre();
  for (int channel = 0; channel < 3; ++channel) {
    EXPECT_GE(pixel[channel], c.minimum * texel[channel]) << "channel " << channel;
    EXPECT_LE(pixel[channel], c.maximum * texel[channel] + 1) << "channel " << channel;
  }
  glDeleteTextures(1, &texture);
}

INSTANTIATE_TEST_SUITE_P(LightSides, ShaderLightingTest,
                         testing::Values(LitCase{"facingTheLight", {0, 0, 500}, 0.8f, 1.0f},
                                         // The game's sun at 500 units, seen at a slant.
                                         LitCase{"gameSun", {337.436f, -189.451f, 319.029f}, 0.55f, 1.0f},
                                         LitCase{"awayFromTheLight", {0, 0, -500}, 0.1f, 0.35f}),
                         testing::PrintToStringParamName());

TEST_F(ShaderOutputTest, ArenaGridLinesShowTheirPlainColour) {
  // The grid's marker normal and green; the line runs through row 16.
  const float row = 1.0f / Canvas::kSize;
  // The height is 1/32 because row 16 spans clip heights 0 to 2/32. The line thus runs through the
  // middle of the pixels instead of along the border between rows 15 and 16, where rounding would
  // decide which row is filled.
  Records line({vertexAt({-1, row, 0}, {2, 2, 2}, {0, 0.8f, 0, 1}), vertexAt({1, row, 0}, {2, 2, 2}, {0, 0.8f, 0, 1})});
  Light light;
  setUpGameLight(light);
  Light camera;

  Shader* shader = manager.use(ProgramId::Basic);
  shader->setLights({light.values()});
  shader->setCameraPosition(camera.getPosition());
  shader->setMatrices(glm::mat4(1.0f), glm::mat4(1.0f));
  line.draw(*shader, GL_LINES, 2);

  // The vertex green of 0.8 becomes 0.8 * 255 = 204, unchanged by the light that was set.
  EXPECT_EQ(canvas.pixel(5, 16), (Rgba{0, 204, 0, 255}));
}

struct SkyCase : testsupport::NamedCase {
  glm::vec3 viewDirection;
  // Must not be parallel to the view direction, or lookAt() has no sideways axis to build from.
  // The case looking down therefore uses +z.
  glm::vec3 up;
  Rgba expected;
};

// One distinct colour per cube face, in the order cubeTexture() expects, so a wrong or mirrored
// face is recognised at once.
const std::array<Rgba, 6> kFaceColours = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}}};

class ShaderSkyTest : public ShaderOutputTest, public testing::WithParamInterface<SkyCase> {};

TEST_P(ShaderSkyTest, SkyShowsTheCubeFaceTheCameraLooksAt) {
  const SkyCase& c = GetParam();
  std::vector<ParticleVertex> corners;
  for (const glm::vec3& corner : std::vector<glm::vec3>{{500, 500, 500},
                                                        {-500, 500, 500},
                                                        {-500, 500, -500},
                                                        {500, 500, -500},
                                                        {500, -500, 500},
                                                        {-500, -500, 500},
                                                        {-500, -500, -500},
                                                        {500, -500, -500}}) {
    corners.push_back(vertexAt(corner));
  }
  // Twelve triangles, two for each side of the cube, make the 36 indices drawn below.
  Records cube(corners, {0, 5, 1, 0, 4, 5, 3, 2, 6, 3, 6, 7, 2, 1, 5, 2, 5, 6,
                         0, 3, 7, 0, 7, 4, 0, 1, 2, 0, 2, 3, 7, 6, 5, 7, 5, 4});
  const GLuint sky = cubeTexture(kFaceColours);
  // Off centre, as a camera in the arena is, with the far plane of the game.
  const glm::vec3 eye(60, -40, 80);
  // From this eye the farthest corner, (-500, 500, -500), is about 970 units away and so within
  // the far plane at 1000. Looking along +x, the centre ray meets the cube at (500, -40, 80),
  // where x is still the largest component, so the standpoint does not change the expected face.
  const glm::mat4 viewProjection =
      glm::perspective(glm::radians(70.0f), 1.0f, 0.1f, 1000.0f) * glm::lookAt(eye, eye + c.viewDirection, c.up);

  Shader* shader = manager.use(ProgramId::Skybox);
  shader->setMatrices(glm::mat4(1.0f), viewProjection);
  shader->bindCubeMap(sky);
  cube.draw(*shader, GL_TRIANGLES, 36, true);

  EXPECT_EQ(canvas.centre(), c.expected);
  glDeleteTextures(1, &sky);
}

INSTANTIATE_TEST_SUITE_P(Directions, ShaderSkyTest,
                         testing::Values(SkyCase{"positiveX", {1, 0, 0}, {0, 1, 0}, kFaceColours[0]},
                                         SkyCase{"negativeY", {0, -1, 0}, {0, 0, 1}, kFaceColours[3]},
                                         SkyCase{"negativeZ", {0, 0, -1}, {0, 1, 0}, kFaceColours[5]}),
                         testing::PrintToStringParamName());

TEST_F(ShaderOutputTest, FlareSpriteShowsTheTextureOfItsType) {
  const std::array<Rgba, 3> glares = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}};
  std::set<GLuint> textures;
  // The set keeps the names in ascending order, which makes the first colour the texture for type
  // 0, the second for type 1 and the third for type 2.
  for (const Rgba& glare : glares) textures.insert(solidTexture(GL_TEXTURE_2D, 1, 1, glare));

  for (int32_t type = 0; type < 3; ++type) {
    // Wipes colour and depth of the sprite before, so each type is judged by its own drawing
    // alone.
    canvas.clear();
    FlareVertex sprite;
    sprite.type = type;
    sprite.size = 0.1f;
    // A new vertex array and buffer for each type, bound until the end of the loop body. The
    // upload, the layout and the draw below all act on this binding.
    const BoundVertexArray sprites;
    glBufferData(GL_ARRAY_BUFFER, sizeof(sprite), &sprite, GL_STATIC_DRAW);
    setFlareVertexLayout();

    Shader* shader = manager.use(ProgramId::LensFlare);
    shader->setMatrices(glm::mat4(1.0f), glm::mat4(1.0f));
    shader->setFlareColor(1, 1, 1, 1);
    shader->bindColorMaps(textures);
    shader->enableAttribArrays();
    glDrawArrays(GL_POINTS, 0, 1);
    shader->disableAttribArrays();

    // Textures are numbered in ascending name order, as created.
    EXPECT_EQ(canvas.centre(), glares[static_cast<size_t>(type)]) << "type " << type;
  }
  for (const GLuint texture : textures) glDeleteTextures(1, &texture);
}

struct BloomCase : testsupport::NamedCase {
  int mode;
  // Handed to the program through setTime(), as this program takes the value from its time
  // uniform.
  float flareIntensity;
  Rgba glow;
  // Whether the view comes out unchanged or brighter.
  bool unchanged;
};

class ShaderBloomTest : public ShaderOutputTest, public testing::WithParamInterface<BloomCase> {};

TEST_P(ShaderBloomTest, ScreenPassesRewriteTheView) {
  const BloomCase& c = GetParam();
  const Rgba viewColour = {100, 60, 20, 255};
  // Rectangle textures are addressed in texels rather than from 0 to 1. Making the view as large
  // as the canvas gives each pixel a texel of its own.
  const GLuint view = solidTexture(GL_TEXTURE_RECTANGLE, Canvas::kSize, Canvas::kSize, viewColour);
  const GLuint glow = solidTexture(GL_TEXTURE_2D, 1, 1, c.glow);

  Shader* shader = manager.use(ProgramId::PostProcessBloom);
  shader->setMatrices(glm::mat4(1.0f), glm::mat4(1.0f));
  shader->bindColorMap(glow);
  shader->bindColorMapRect(view);
  shader->setShaderModeSwitch(c.mode);
  shader->setTime(c.flareIntensity);
  quad.draw(*shader, GL_TRIANGLES, 6, true);

  const Rgba pixel = canvas.centre();
  for (int channel = 0; channel < 3; ++channel) {
    if (c.unchanged) {
      // One level is allowed for rounding on the way through floats. The other branch asks for
      // more than ten levels in every channel, so red must exceed 110 and blue 30, well beyond any
      // rounding.
      EXPECT_NEAR(pixel[channel], viewColour[channel], 1) << "channel " << channel;
    } else {
      EXPECT_GT(pixel[channel], viewColour[channel] + 10) << "channel " << channel;
    }
  }
  glDeleteTextures(1, &view);
  glDeleteTextures(1, &glow);
}

// Each mode comes as a pair in which a single input differs: the glow colour for mode 2 and the
// intensity for mode 1. The glow is black in both flare cases, so there the added brightness can
// only come from the intensity.
INSTANTIATE_TEST_SUITE_P(Modes, ShaderBloomTest,
                         testing::Values(BloomCase{"compositeWithoutGlow", 2, 0.0f, {0, 0, 0, 255}, true},
                                         BloomCase{"compositeWithGlow", 2, 0.0f, {128, 128, 128, 255}, false},
                                         BloomCase{"flareSunHidden", 1, 0.0f, {0, 0, 0, 255}, true},
                                         BloomCase{"flareSunInFullView", 1, 1.0f, {0, 0, 0, 255}, false}),
                         testing::PrintToStringParamName());

TEST_F(ShaderOutputTest, BloomPassesGlowAroundBrightPixelsOnly) {
  // A dark view with one bright green column, like a grid line.
  std::vector<unsigned char> texels(Canvas::kSize * Canvas::kSize * 4, 0);
  for (int y = 0; y < Canvas::kSize; ++y) {
    for (int x = 0; x < Canvas::kSize; ++x) {
      unsigned char* texel = &texels[static_cast<size_t>((y * Canvas::kSize + x) * 4)];
      // Only green is set, 204 in column 16 and 40 elsewhere, so the checks below look at channel
      // 1 alone.
      texel[1] = x == 16 ? 204 : 40;
      texel[3] = 255;
    }
  }
  // Used for its size and its filters; the colour given here is overwritten by the texels in the
  // next step.
  const GLuint view = solidTexture(GL_TEXTURE_RECTANGLE, Canvas::kSize, Canvas::kSize, {0, 0, 0, 255});
  glBindTexture(GL_TEXTURE_RECTANGLE, view);
  glTexSubImage2D(GL_TEXTURE_RECTANGLE, 0, 0, 0, Canvas::kSize, Canvas::kSize, GL_RGBA, GL_UNSIGNED_BYTE,
                  texels.data());
  glBindTexture(GL_TEXTURE_RECTANGLE, 0);

  Shader* shader = manager.use(ProgramId::PostProcessBloom);
  shader->setMatrices(glm::mat4(1.0f), glm::mat4(1.0f));
  shader->bindColorMapRect(view);
  shader->setShaderModeSwitch(3);
  quad.draw(*shader, GL_TRIANGLES, 6, true);

  // The dim background does not glow; the line spreads sideways.
  EXPECT_EQ(canvas.pixel(2, 16)[1], 0);
  // Column 18 is dark in the view itself, so green there must have come from the line two columns
  // away. It also has to be weaker than on the line, which shows that the glow fades with
  // distance. Column 2 lies too far off to receive any.
  EXPECT_GT(canvas.pixel(18, 16)[1], 0);
  EXPECT_LT(canvas.pixel(18, 16)[1], canvas.pixel(16, 16)[1]);
  glDeleteTextures(1, &view);
}

struct ParticleCase : testsupport::NamedCase {
  ProgramId programId;
  // Whether the emitters keep going (a jet) or burn out (a wreck).
  bool endless;
};

class ShaderParticleTest : public ShaderGlTest, public testing::WithParamInterface<ParticleCase> {};

TEST_P(ShaderParticleTest, EmitsFromTheShipAndStaysWithinTheBuffer) {
  const ParticleCase& c = GetParam();
  ShaderManager manager;
  ParticleSimulation simulation(particleSeed());
  Shader* shader = manager.use(c.programId);
  // The ship is about 54 units from the origin, so particles that were emitted around the origin
  // instead would fail the 20 unit limit below.
  const glm::vec3 ship(20, -30, 40);
  // Set once before the loop. Uniform values stay with the program, so they hold for all the steps
  // that follow.
  shader->setShipVectors(ship, {0, 10, 0});

  GLuint most = 0;
  GLuint count = 0;
  // Ten seconds at 30 steps per second: longer than any particle lives.
  for (int frame = 0; frame < 300; ++frame) {
    // 300 steps of 1/30 s make ten seconds, about twice the age limit of 4.9 that the uniform
    // tests expect.
    count = simulation.step(*shader, 1.0f / 30.0f);
    ASSERT_LE(count, static_cast<GLuint>(ParticleSimulation::kCapacity)) << "frame " << frame;
    most = std::max(most, count);
    // Sixteen steps are done by now, a little over half a second. That is long enough for
    // particles to exist and short enough for them to be still near the ship and visible.
    if (frame == 15) {
      for (const ParticleVertex& record : simulation.records()) {
        // Skips the emitters, which the seed marks with a negative y; the limits below are meant
        // for the particles they give off.
        if (record.texCoord.y < 0.0f) continue;
        EXPECT_LT(glm::distance(glm::vec3(record.position), ship), 20.0f);
        EXPECT_GT(record.color.a, 0.0f);
      }
    }
  }
  // The start was ten records, so more than a hundred at the peak shows that the emitters really
  // multiplied them.
  EXPECT_GT(most, 100u);
  if (c.endless) {
    EXPECT_GT(count, 100u);
  } else {
    // Zero means that the emitters of a wreck are gone as well, not just their particles, so no
    // later step can start it again.
    EXPECT_EQ(count, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ShaderParticleTest,
                         testing::Values(ParticleCase{"jet", ProgramId::OffGas, true},
                                         ParticleCase{"wreck", ProgramId::Explosion, false}),
                         testing::PrintToStringParamName());

}  // namespace
