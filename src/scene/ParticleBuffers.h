#pragma once

#include <GL/glew.h>

class Mesh;
class Shader;

// The pair of buffers a particle effect steps on the graphics card: each
// transform-feedback step reads one and writes the other, then they swap,
// and the mesh is pointed at the newest records for drawing.
class ParticleBuffers {
 public:
  explicit ParticleBuffers(Mesh* mesh);
  ~ParticleBuffers();
  ParticleBuffers(const ParticleBuffers&) = delete;
  ParticleBuffers& operator=(const ParticleBuffers&) = delete;

  // Runs count records through the program's simulation mode. With
  // countWritten, returns how many records the step wrote (read back from a
  // query); otherwise returns count.
  unsigned step(Shader* program, unsigned count, bool countWritten);

  GLuint getReadBuffer() const { return readBuffer; }
  GLuint getWriteBuffer() const { return writeBuffer; }

 private:
  Mesh* mesh;
  GLuint readBuffer;
  GLuint writeBuffer = 0;
  // The buffer made here; the other one belongs to the mesh.
  GLuint ownBuffer = 0;
  // Holds the step's attribute pointers so no mesh's vertex array changes.
  GLuint simulationArray = 0;
};

// The drawing mode of the particle programs, set on the program a particle
// effect is drawn with.
void setParticleDrawingMode(Shader& program);
