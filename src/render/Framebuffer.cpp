#include "render/Framebuffer.h"

#include "render/Shader.h"

#include <algorithm>
#include <initializer_list>
#include <sstream>

namespace {

constexpr int kInitialSize = 10;

// Drops one framebuffer's hold on an attachment; the last one deletes it.
void release(Framebuffer::Pixelbuffer* buffer) {
  if (--buffer->refCount == 0) delete buffer;
}

// GL's name for a framebuffer status.
std::string statusName(GLenum status) {
  switch (status) {
    case GL_FRAMEBUFFER_UNDEFINED: return "GL_FRAMEBUFFER_UNDEFINED";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "GL_FRAMEBUFFER_UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS: return "GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS";
  }
  std::ostringstream code;
  code << "status 0x" << std::hex << status;
  return code.str();
}

}  // namespace

// Creates the renderbuffer with storage of the initial size.
Framebuffer::Renderbuffer::Renderbuffer(bool multisample, GLenum internalFormat, GLenum attachment)
    : internalFormat(internalFormat), attachment(attachment), multisample(multisample) {
  glGenRenderbuffers(1, &glName);
  width = height = kInitialSize;
  allocate(kInitialSize, kInitialSize);
}

// Deletes the GL renderbuffer.
Framebuffer::Renderbuffer::~Renderbuffer() { glDeleteRenderbuffers(1, &glName); }

// Attaches at its attachment point of the bound framebuffer.
void Framebuffer::Renderbuffer::attach() {
  glBindRenderbuffer(GL_RENDERBUFFER, glName);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, glName);
}

// Replaces the storage; 0 samples make multisampled storage single-sampled.
void Framebuffer::Renderbuffer::allocate(int width, int height) {
  glBindRenderbuffer(GL_RENDERBUFFER, glName);
  if (multisample) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, multisampleCount, internalFormat, width, height);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// Creates the texture with storage of the given size.
Framebuffer::Texture::Texture(GLenum target, int width, int height) : textureTarget(target) {
  glGenTextures(1, &glName);
  this->width = width;
  this->height = height;
  allocate(width, height);
}

// Deletes the GL texture.
Framebuffer::Texture::~Texture() { glDeleteTextures(1, &glName); }

// Attaches level 0 as the bound framebuffer's colour.
void Framebuffer::Texture::attach() {
  glBindTexture(textureTarget, glName);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, textureTarget, glName, 0);
}

// Replaces level 0 with empty RGBA8 storage.
void Framebuffer::Texture::allocate(int width, int height) {
  glBindTexture(textureTarget, glName);
  glTexImage2D(textureTarget, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
  glBindTexture(textureTarget, 0);
}

// Takes a share of both attachments, making renderbuffers for the missing
// ones, and attaches them. Leaves the new framebuffer bound for reading.
Framebuffer::Framebuffer(Pixelbuffer* colour, Pixelbuffer* depth) : colour(colour), depth(depth) {
  glGenFramebuffers(1, &fbo);
  const bool multisample = !colour && !depth;
  if (!colour) this->colour = new Renderbuffer(multisample, GL_RGBA8, GL_COLOR_ATTACHMENT0);
  if (!depth) {
    this->depth = new Renderbuffer(multisample, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
  }
  ++this->colour->refCount;
  ++this->depth->refCount;

  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  this->colour->attach();
  this->depth->attach();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

// Releases both attachments and the GL framebuffer.
Framebuffer::~Framebuffer() {
  release(colour);
  release(depth);
  glDeleteFramebuffers(1, &fbo);
}

void Framebuffer::bind(Shader* program) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  if (program) program->setFramebufferSize(width, height);
}

void Framebuffer::bindWhole(Shader* program) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  glViewport(0, 0, width, height);
  if (program) program->setFramebufferSize(width, height);
}

// Makes this the read framebuffer.
void Framebuffer::bindForReading() { glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo); }

// Leaves this bound for reading and the destination for drawing. A shared
// depth attachment is not copied onto itself.
void Framebuffer::blitTo(Framebuffer& destination) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination.fbo);
  const GLbitfield mask = depth == destination.depth ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  glBlitFramebuffer(0, 0, width, height, 0, 0, destination.width, destination.height, mask, GL_NEAREST);
}

// Reallocates both attachments; shared ones take the latest size.
void Framebuffer::resize(int width, int height) {
  this->width = width;
  this->height = height;
  for (Pixelbuffer* buffer : {colour, depth}) {
    buffer->width = width;
    buffer->height = height;
    buffer->allocate(width, height);
  }
}

// A driver with a limit of one sample offers no multisampling at all.
int Framebuffer::clampSamples(int wanted, int driverMost) { return driverMost > 1 ? std::min(wanted, driverMost) : 0; }

void Framebuffer::useSamples(int wanted, int driverMost) { multisampleCount = clampSamples(wanted, driverMost); }

int Framebuffer::driverMostSamples() {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  return most;
}

// Asks GL with this framebuffer bound for drawing, then binds the window's.
std::string Framebuffer::incompleteness(const std::string& name) const {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  if (status == GL_FRAMEBUFFER_COMPLETE) return {};
  std::ostringstream line;
  line << "Render target " << name << " (" << width << " x " << height << ") is incomplete: " << statusName(status);
  return line.str();
}
