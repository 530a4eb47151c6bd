#pragma once
// The renderer's GL side: programs with their uniform locations, the primitive meshes, the unit
// quad, sprite and text textures. Internal to platform/render.

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/render/gl_objects.h"
#include "platform/render/renderer.h"
#include "platform/render/text_cache.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/ui/sprite.h"

namespace platform {

struct MeshProgram {
    gl::Program program;
    GLint viewProj = -1, model = -1, normalMatrix = -1, color = -1, lit = -1, shadow = -1;
    GLint sunDirection = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1;
};

/// Quads in pixels (screen UI) or in the world facing the camera (labels); one fragment stage.
struct QuadProgram {
    gl::Program program;
    GLint rect = -1, screen = -1, viewProj = -1, origin = -1, rightAxis = -1, upAxis = -1;
    GLint uv = -1, texture = -1, useTexture = -1, color = -1, size = -1, radius = -1;
    GLint fill = -1, fillAmount = -1, ringWidth = -1;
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
    MeshProgram mesh;
    QuadProgram ui;
    QuadProgram label;
    std::array<GpuMesh, 8> meshes;
    GpuMesh quad;
    TextCache text;
    std::map<const Texture*, SpriteTexture> sprites;
    std::uint64_t frame = 0;

    const GpuMesh& meshOf(Mesh m) const { return meshes[static_cast<std::size_t>(m)]; }
    /// The GL texture of a sprite's pixels, uploaded again when they changed; 0 without pixels.
    GLuint spriteTexture(const SpritePtr& sprite);
    void dropUnusedSprites();
};

}  // namespace platform
