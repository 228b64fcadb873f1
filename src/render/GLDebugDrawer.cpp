#include "render/GLDebugDrawer.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>

namespace {

// Generic attribute locations of the programs' vertex inputs.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kColorAttribute = 1;
constexpr GLuint kNormalAttribute = 2;

// Bands and segments of the coarse debug sphere.
constexpr int kSphereBands = 5;
constexpr int kSphereSegments = 5;

// Current colour for the vertices that follow.
void setColor(const btVector3& color, btScalar alpha) {
  glVertexAttrib4f(kColorAttribute, color.x(), color.y(), color.z(), alpha);
}

// Current normal for the vertices that follow.
void setNormal(const btVector3& normal) { glVertexAttrib3f(kNormalAttribute, normal.x(), normal.y(), normal.z()); }

// Issues the vertex; goes after the other attributes of that vertex.
void emitVertex(const btVector3& position) {
  glVertexAttrib3f(kPositionAttribute, position.x(), position.y(), position.z());
}

// A zero normal marks lines, which the programs show in their plain colour.
void emitLineVertex(const btVector3& position, const btVector3& color) {
  setColor(color, 1.0f);
  setNormal(btVector3(0, 0, 0));
  emitVertex(position);
}

}  // namespace

// One line, its colour blending from one end to the other.
void GLDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                             const btVector3& toColor) {
  glBegin(GL_LINES);
  emitLineVertex(from, fromColor);
  emitLineVertex(to, toColor);
  glEnd();
}

// One line in one colour.
void GLDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color) {
  drawLine(from, to, color, color);
}

// A coarse solid sphere of quad strips, one per band; each vertex is also
// its own normal, measured from the centre.
void GLDebugDrawer::drawSphere(const btVector3& center, btScalar radius, const btVector3& color) {
  setColor(color, 1.0f);
  for (int i = 0; i <= kSphereBands; ++i) {
    const btScalar lat0 = SIMD_PI * (-0.5f + static_cast<btScalar>(i - 1) / kSphereBands);
    const btScalar lat1 = SIMD_PI * (-0.5f + static_cast<btScalar>(i) / kSphereBands);
    const btScalar z0 = radius * std::sin(lat0);
    const btScalar zr0 = radius * std::cos(lat0);
    const btScalar z1 = radius * std::sin(lat1);
    const btScalar zr1 = radius * std::cos(lat1);

    glBegin(GL_QUAD_STRIP);
    for (int j = 0; j <= kSphereSegments; ++j) {
      const btScalar lng = 2 * SIMD_PI * static_cast<btScalar>(j - 1) / kSphereSegments;
      const btScalar x = std::cos(lng);
      const btScalar y = std::sin(lng);
      const btVector3 lower(x * zr0, y * zr0, z0);
      const btVector3 upper(x * zr1, y * zr1, z1);
      setNormal(lower);
      emitVertex(center + lower);
      setNormal(upper);
      emitVertex(center + upper);
    }
    glEnd();
  }
}

// A flat triangle with its face normal, lit by the program.
void GLDebugDrawer::drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& color,
                                 btScalar alpha) {
  const btVector3 normal = (b - a).cross(c - a).normalized();
  glBegin(GL_TRIANGLES);
  setColor(color, alpha);
  setNormal(normal);
  emitVertex(a);
  emitVertex(b);
  emitVertex(c);
  glEnd();
}

// The contact's normal as a line of length one from the point.
void GLDebugDrawer::drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar, int,
                                     const btVector3& color) {
  drawLine(pointOnB, pointOnB + normalOnB, color);
}

// The physics library's warnings go to the console, one a line.
void GLDebugDrawer::reportErrorWarning(const char* warning) { std::printf("%s\n", warning); }

// Only moves the raster position there; the text itself is not drawn.
void GLDebugDrawer::draw3dText(const btVector3& location, const char*) {
  glRasterPos3f(location.x(), location.y(), location.z());
}

// Nothing is drawn; see the header.
void GLDebugDrawer::drawBox(const btVector3& boxMin, const btVector3& boxMax, const btVector3& color, btScalar alpha) {
  setColor(color, alpha);
  const btVector3 center = (boxMin + boxMax) / 2;
  const btVector3 size = boxMax - boxMin;
  glPushMatrix();
  glTranslatef(center.x(), center.y(), center.z());
  glScalef(size.x(), size.y(), size.z());
  glPopMatrix();
}
