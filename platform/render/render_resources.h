#pragma once
// The renderer's GL side: programs with their uniform locations, the primitive meshes, the unit
// quad, sprite and text textures. Internal to platform/render.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "platform/render/gl_objects.h"
#include "platform/render/mesh_shapes.h"
#include "platform/render/renderer.h"
#include "platform/render/text_cache.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/ui/sprite.h"

namespace platform {

/// Vertex attributes 2 to 10 carry one mesh instance (see `MeshInstance`).
inline constexpr GLuint kFirstInstanceAttribute = 2;
inline constexpr GLuint kLastInstanceAttribute = 10;

/// One drawn mesh, as the instanced vertex stage reads it.
struct MeshInstance {
    float model[16];
    float normal[9];
    float color[4];
    float lit;
};

/// Vertex attributes 1 to 5 carry one label (see `LabelInstance`).
inline constexpr GLuint kLabelLastAttribute = 5;

/// One drawn world label, as the instanced label stage reads it.
struct LabelInstance {
    float origin[3];
    float right[3];  // the label's width along the camera's right axis
    float up[3];     // its height along the camera's up axis
    float uv[4];
    float color[4];
};

struct LabelProgram {
    gl::Program program;
    GLint viewProj = -1, texture = -1;
};

struct MeshProgram {
    gl::Program program;
    GLint viewProj = -1;
    GLint sunDirection = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1;
    GLint clipPlane = -1;  // only in the variants that drop what lies under the ground
};

/// What a screen quad's program does beyond a flat colour; the bits combine.
enum QuadFeature : unsigned {
    kQuadTexture = 1,  // times a texture
    kQuadRounded = 2,  // rounded corners, smoothed edge
    kQuadRing = 4,     // a rim of the rounded shape, fainter inside (with kQuadRounded)
    kQuadRadial = 8,   // filled clockwise from the top up to a share of the turn
};

/// Vertex attributes 1 to 5 carry one screen quad (see `QuadInstance`).
inline constexpr GLuint kQuadLastAttribute = 5;

/// One screen quad, as the instanced quad stage reads it. Each quad carries its own colour and
/// shape rather than taking them from uniforms: the software rasteriser copies a program's
/// uniforms into the frame for every draw that changed them, tens of kilobytes each time.
struct QuadInstance {
    float rect[4];  // left, top, width, height in pixels
    float part[4];  // the part drawn, as shares of the rectangle: left, top, right, bottom
    float uv[4];    // the part of the texture drawn: left, top, right, bottom
    float color[4];
    float shape[4];  // corner radius and rim width in pixels, opacity inside the rim, fill share
};

/// Quads of the screen UI, in pixels.
struct QuadProgram {
    gl::Program program;
    GLint screen = -1;
    Vec2 screenSet{-1.0f};  // the value `screen` holds, so that it is set only on a change
};

struct GpuMesh {
    gl::VertexArray vao;
    gl::Buffer vertices;
    gl::Buffer indices;
    GLsizei indexCount = 0;
};

struct SpriteTexture {
    std::weak_ptr<const Texture> source;
    gl::Texture texture;
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;
};

struct Renderer::Resources {
    explicit Resources(const std::string& fontPath) : text(fontPath) {}
    MeshProgram mesh;            // lit or flat colour, smooth across a triangle
    MeshProgram faceted;         // one colour a triangle, for meshes with flat faces only
    MeshProgram meshClipped;     // `mesh`, dropping pixels under the ground's plane
    MeshProgram facetedClipped;  // `faceted`, dropping pixels under the ground's plane
    MeshProgram shadow;          // blob shadows: a disc fading out from its centre
    /// Screen quad programs by their QuadFeature bits, built when first asked for.
    std::array<std::optional<QuadProgram>, 16> quads;
    LabelProgram label;
    /// Each primitive at every level of detail (kMeshDetails), picked by size on screen.
    std::array<std::array<GpuMesh, kMeshDetailCount>, 8> meshes;
    GpuMesh labelQuad;          // the unit quad, with the label instance attributes on
    GpuMesh screenQuad;         // the unit quad, with the screen quad instance attributes on
    gl::Buffer instances;       // refilled every frame
    gl::Buffer labelInstances;  // refilled every frame
    gl::Buffer quadInstances;   // refilled every frame
    TextCache text;
    std::map<const Texture*, SpriteTexture> sprites;
    std::uint64_t frame = 0;

    const GpuMesh& meshOf(Mesh m, int detail) const {
        return meshes[static_cast<std::size_t>(m)][static_cast<std::size_t>(detail)];
    }
    /// The program for a quad with these QuadFeature bits; null when it does not build.
    QuadProgram* quadProgram(unsigned features);
    /// The GL texture of a sprite's pixels, uploaded again when they changed; 0 without pixels.
    GLuint spriteTexture(const SpritePtr& sprite);
    void dropUnusedSprites();
};

}  // namespace platform
