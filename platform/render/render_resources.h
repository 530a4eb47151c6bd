#pragma once
// The renderer's GL side: programs with their uniform locations, the primitive meshes, the unit
// quad, sprite and text textures. Internal to platform/render.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/depth_slices.h"
#include "platform/render/gl_objects.h"
#include "platform/render/mesh_shapes.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_quads.h"
#include "platform/render/shelf_packer.h"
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

struct MeshProgram {
    gl::Program program;
    GLint viewProj = -1;
    GLint sunDirection = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1;
    GLint clipPlane = -1;  // only in the variants that drop what lies under the ground
    GLint eye = -1;        // only in the sphere programs
    GLint depthAtInfinity = -1;
    bool lightSet = false;  // the sun and ambient light, the same in every frame, are set
};

struct GpuMesh {
    gl::VertexArray vao;
    gl::Buffer vertices;
    gl::Buffer indices;
    GLsizei indexCount = 0;
    std::vector<MeshPiece> pieces;  // see MeshData::pieces
};

struct SpriteTexture {
    std::weak_ptr<const Texture> source;
    gl::Texture own;      // for a picture too large for the sprite atlas
    GLuint texture = 0;   // `own`, or the atlas
    Vec4 uv{0, 0, 1, 1};  // the picture's corners in `texture`: left, top, right, bottom
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;
};

struct Renderer::Resources {
    explicit Resources(const std::string& fontPath) : text(fontPath) {}
    // The mesh programs are built when a frame first draws a mesh (see meshPrograms): a screen
    // of UI alone, such as the start-up screen, draws its first frame without them.
    MeshProgram mesh;    // lit or flat colour, smooth across a triangle
    MeshProgram shadow;  // blob shadows: a disc fading out from its centre
    bool meshTried = false;
    // `mesh`, dropping pixels under the ground's plane: built when a frame first cuts a mesh
    // there (see clippedPrograms), which many screens never do.
    MeshProgram meshClipped;
    bool clippedTried = false;
    // Opaque spheres traced per pixel on a square facing the eye, cut at the ground's plane:
    // built when a frame first draws such a sphere.
    MeshProgram sphere;
    bool sphereTried = false;
    GpuMesh sphereQuad;  // the square a traced sphere is drawn on (see sphereQuad)
    /// Screen quad programs by their QuadFeature bits, built when first asked for.
    std::array<std::optional<QuadProgram>, kQuadFeatureCombinations> quads;
    ScreenQuads frameQuads;  // this frame's labels and screen UI, drawn last
    /// Each primitive at each of its levels of detail (kMeshDetails, `detailLevels`), picked by
    /// size on screen.
    std::array<std::array<GpuMesh, kMeshDetailCount>, 8> meshes;
    /// Their vertices, built before the GL context is there (RenderAssets) and dropped once
    /// uploaded into `meshes`.
    std::array<std::array<MeshData, kMeshDetailCount>, 8> meshData;
    GpuMesh screenQuad;        // the unit quad, with the screen quad instance attributes on
    gl::Buffer instances;      // refilled every frame
    gl::Buffer quadInstances;  // refilled every frame
    bool software = false;     // drawn by a software rasteriser (isSoftwareRasteriser)
    DepthSlices depthSlices{0, false};  // set up once the context is known
    TextCache text;
    std::map<const Texture*, SpriteTexture> sprites;
    // Small pictures share one texture, so that a screen of icons draws in one run: 1 MB.
    gl::Texture spriteAtlas;
    ShelfPacker spritePacker{512};
    bool spriteAtlasFull = false;
    std::uint64_t frame = 0;

    const GpuMesh& meshOf(Mesh m, int detail) const {
        return meshes[static_cast<std::size_t>(m)][static_cast<std::size_t>(detail)];
    }
    /// Builds `mesh` and `shadow` the first time; whether both are there.
    bool meshPrograms();
    /// Builds `meshClipped` the first time; whether it is there.
    bool clippedPrograms();
    /// Builds `sphere` the first time; whether it is there.
    bool sphereProgram();
    /// The program for a quad with these QuadFeature bits; null when it does not build.
    QuadProgram* quadProgram(unsigned features);
    /// Where a sprite's pixels are (uploaded again when they changed); null without pixels.
    const SpriteTexture* spriteTexture(const SpritePtr& sprite);
    /// Forgets sprites gone or unused for a while; a full atlas is emptied, to be packed again
    /// from what the next frames draw.
    void dropUnusedSprites();
};

/// Rasterise, without GL, the texts that a frame of `world` will draw (see TextCache::prepare):
/// the world labels, and the screen UI's texts in a drawable of `size` pixels.
void prepareLabelTexts(Renderer::Resources& res, World& world);
void prepareUiTexts(Renderer::Resources& res, World& world, Vec2 size);

}  // namespace platform
