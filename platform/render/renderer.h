#pragma once
// Draws a world into the current GL context: the main camera's view of the mesh renderers with
// sun, ambient light and blob shadows, the world labels, then every active screen canvas over it.

#include <memory>
#include <string>

#include "platform/core/math.h"

namespace platform {

class World;
class RenderAssets;

/// What the last frame drew, for the log and the benchmarks.
struct RenderStats {
    int meshes = 0;
    int shadows = 0;
    int labels = 0;
    int uiElements = 0;
    /// Meshes and labels left out because they lie wholly outside the camera's view.
    int culled = 0;
    /// GL draw calls of the frame, world and screen UI together.
    int drawCalls = 0;
    /// Triangles of the meshes and blob shadows drawn (before the rasteriser clips them).
    int triangles = 0;
};

class Renderer {
  public:
    /// Needs the window's GL context current. Null, with a log line, when the shaders do not build.
    static std::unique_ptr<Renderer> create(const std::string& fontPath = defaultFontPath());
    /// The same from assets loaded beforehand (see RenderAssets::load), which it takes over.
    static std::unique_ptr<Renderer> create(std::unique_ptr<RenderAssets> assets);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// One frame of `world` into a drawable of `size` pixels.
    void draw(World& world, Vec2 size);
    /// One frame of `world` as a screen of `shape`'s aspect shows it, as large as it fits in a
    /// drawable of `size` pixels, centred, with black bars along the sides it leaves (a replay
    /// recorded on a window of another shape).
    void drawLetterboxed(World& world, Vec2 size, Vec2 shape);
    /// A frame with nothing but the clear colour (the baseline of the render benchmark).
    void drawEmpty(Vec2 size, Vec4 color);
    const RenderStats& stats() const { return stats_; }

    /// The font with Chinese and Latin glyphs that the build was configured with.
    static std::string defaultFontPath();

    // Internal to platform/render: GL programs, meshes and textures; the screen UI painter.
    struct Resources;
    struct Canvas2d;

  private:
    Renderer();
    /// One frame into the part of the drawable that the current viewport covers, `size` pixels.
    void drawFrame(World& world, Vec2 size);
    void drawWorld(World& world, Vec2 size);
    void drawUi(World& world, Vec2 size);

    std::unique_ptr<Resources> res_;
    RenderStats stats_;
};

/// What a renderer reads from files and builds on the CPU before it touches GL: the font, opened,
/// and the vertices of every primitive mesh. Loaded on any thread, so that it can be done while
/// the window and its GL context are being made; dropped on any thread as long as no renderer
/// took it.
class RenderAssets {
  public:
    static std::unique_ptr<RenderAssets> load(
        const std::string& fontPath = Renderer::defaultFontPath());
    ~RenderAssets();
    /// Rasterises the texts that a frame of `world` in a drawable of `size` pixels would draw now,
    /// so that the first frame only uploads them. A text that changes before it is drawn is simply
    /// rasterised again then.
    void prepareTexts(World& world, Vec2 size);
    RenderAssets(const RenderAssets&) = delete;
    RenderAssets& operator=(const RenderAssets&) = delete;

  private:
    friend class Renderer;
    RenderAssets();
    std::unique_ptr<Renderer::Resources> res_;
};

}  // namespace platform
