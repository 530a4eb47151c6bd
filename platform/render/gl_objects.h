#pragma once
// Owning handles of GL objects: each deletes its object when it goes, and moves but never copies.
// They need the window's GL context to be current whenever they are made or dropped.

#include <epoxy/gl.h>

#include <utility>

namespace platform::gl {

template <void (*Delete)(GLuint)>
class Handle {
  public:
    Handle() = default;
    explicit Handle(GLuint id) : id_(id) {}
    ~Handle() { reset(); }
    Handle(Handle&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset() {
        if (id_) Delete(id_);
        id_ = 0;
    }

  private:
    GLuint id_ = 0;
};

inline void deleteBuffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
inline void deleteVertexArray(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
inline void deleteTexture(GLuint id) {
    glDeleteTextures(1, &id);
}
inline void deleteProgram(GLuint id) {
    glDeleteProgram(id);
}

using Buffer = Handle<deleteBuffer>;
using VertexArray = Handle<deleteVertexArray>;
using Texture = Handle<deleteTexture>;
using Program = Handle<deleteProgram>;

inline Buffer makeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}
inline VertexArray makeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}
inline Texture makeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return Texture(id);
}

/// Uploads RGBA pixels (rows top to bottom) into a new linearly filtered, edge-clamped texture.
Texture uploadRgba(int width, int height, const void* pixels);
/// The same for two bytes a pixel, grey then alpha (half the memory of RGBA); the texture samples
/// as RGBA (grey, grey, grey, alpha), so any program that draws an RGBA picture draws it.
Texture uploadLuminanceAlpha(int width, int height, const void* pixels);

/// Compiles and links a program from GLSL bodies; the version line fits the context (ES or core).
/// An empty handle, with a log line, when the driver refuses the code.
Program buildProgram(const char* vertexBody, const char* fragmentBody);

}  // namespace platform::gl
