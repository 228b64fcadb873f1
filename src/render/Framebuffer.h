#pragma once

#include <GL/glew.h>

#include <string>

class Shader;

// A GL framebuffer with one colour and one depth attachment. Attachments
// can be shared between framebuffers; the last framebuffer to go deletes
// them.
class Framebuffer {
 public:
  // Storage for an attachment: a renderbuffer or a texture.
  class Pixelbuffer {
   public:
    virtual ~Pixelbuffer() = default;
    // Attaches to the framebuffer bound as GL_FRAMEBUFFER.
    virtual void attach() = 0;
    // (Re)creates the storage at this size.
    virtual void allocate(int width, int height) = 0;

    int width = 0;
    int height = 0;
    int refCount = 0;
    GLuint glName = 0;
  };

  class Renderbuffer : public Pixelbuffer {
   public:
    // Multisampled storage has the samples chosen with useSamples.
    Renderbuffer(bool multisample, GLenum internalFormat, GLenum attachment);
    ~Renderbuffer() override;
    void attach() override;
    void allocate(int width, int height) override;

    GLenum internalFormat;
    GLenum attachment;
    bool multisample;
  };

  // An RGBA8 colour texture, 2D or rectangle.
  class Texture : public Pixelbuffer {
   public:
    Texture(GLenum target, int width, int height);
    ~Texture() override;
    void attach() override;
    void allocate(int width, int height) override;

    GLenum textureTarget;
  };

  // Missing attachments are made as renderbuffers; with neither given, both
  // are multisampled.
  Framebuffer(Pixelbuffer* colour, Pixelbuffer* depth);
  virtual ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  // Makes this the draw framebuffer and tells the program its size when
  // given; the GL viewport stays as it was.
  void bind(Shader* program = nullptr);
  // The same, with the GL viewport covering the whole framebuffer.
  void bindWhole(Shader* program = nullptr);
  void bindForReading();
  // Copies the image into the destination, scaling with nearest filtering;
  // depth too unless both share their depth attachment.
  void blitTo(Framebuffer& destination);
  void resize(int width, int height);

  // The samples multisampled storage asks for: the wanted count, limited
  // to the driver's most; 0, single-sampled storage, where it offers no
  // more than one.
  static int clampSamples(int wanted, int driverMost);
  // Every multisampled renderbuffer allocated from now on asks for the
  // wanted samples within the driver's limit.
  static void useSamples(int wanted, int driverMost);
  // GL_MAX_SAMPLES of the current context.
  static int driverMostSamples();

  // Empty when GL can draw into the framebuffer; otherwise a line naming it
  // and GL's reason.
  std::string incompleteness(const std::string& name) const;

  int getWidth() const { return width; }
  int getHeight() const { return height; }
  GLuint getName() const { return fbo; }
  Pixelbuffer* getColour() const { return colour; }
  Pixelbuffer* getDepth() const { return depth; }

 private:
  int width = 0;
  int height = 0;
  GLuint fbo = 0;
  Pixelbuffer* colour;
  Pixelbuffer* depth;
  static inline int multisampleCount = 2;
};
