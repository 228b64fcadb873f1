#pragma once

#include <LinearMath/btIDebugDraw.h>

// Draws the physics world's debug shapes with immediate-mode GL under the
// current program: colour goes to attribute 1, the normal to attribute 2
// and the position to attribute 0, which issues the vertex.
class GLDebugDrawer : public btIDebugDraw {
 public:
  using btIDebugDraw::drawBox;
  using btIDebugDraw::drawSphere;
  using btIDebugDraw::drawTriangle;

  void drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                const btVector3& toColor) override;
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
  void drawSphere(const btVector3& center, btScalar radius, const btVector3& color) override;
  void drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& color,
                    btScalar alpha) override;
  void drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance, int lifeTime,
                        const btVector3& color) override;
  void reportErrorWarning(const char* warning) override;
  void draw3dText(const btVector3& location, const char* text) override;
  void setDebugMode(int mode) override { debugMode = mode; }
  int getDebugMode() const override { return debugMode; }

  // Sets the colour and walks the matrix stack through the box's frame;
  // draws nothing.
  void drawBox(const btVector3& boxMin, const btVector3& boxMax, const btVector3& color, btScalar alpha);

 private:
  int debugMode = 0;
};
