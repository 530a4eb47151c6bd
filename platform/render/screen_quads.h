#pragma once
// The frame's screen quads (world labels, then the screen UI), collected in drawing order and
// drawn together at the end of the frame in as few runs of one GL state as give the same picture.
// On the software rasteriser every change of program, texture or blending copies the whole
// fragment state into the frame, tens of kilobytes each time. So every quad blends (an opaque
// one the same as without), flat, rounded and rimmed shapes share one program, and texts and
// labels share the atlas's run, small pictures the sprite atlas's. Texturing stays a program of
// its own: a texture read for every pixel of the large panels costs the rasteriser threads more
// than the state changes it saves.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/draw_batcher.h"
#include "platform/render/gl_objects.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_image.h"

namespace platform {

/// What a screen quad's program does beyond a flat colour; the bits combine.
enum QuadFeature : unsigned {
    kQuadTexture = 1,  // times a texture
    kQuadShape = 2,    // rounded corners with a smoothed edge, a rim fainter inside; or neither
    kQuadRadial = 4,   // filled clockwise from the top up to a share of the turn
};
inline constexpr unsigned kQuadFeatureCombinations = 8;

/// Vertex attributes 1 to 5 carry one screen quad (see `QuadInstance`).
inline constexpr GLuint kQuadLastAttribute = 5;

/// One screen quad, as the instanced quad stage reads it. Each quad carries its own colour and
/// shape rather than taking them from uniforms: the software rasteriser copies a program's
/// uniforms into the frame for every draw that changed them.
struct QuadInstance {
    float rect[4];  // left, top, width, height in pixels
    float part[4];  // the part drawn, as shares of the rectangle: left, top, right, bottom
    float uv[4];    // the part of the texture drawn: left, top, right, bottom
    float color[4];
    // Corner radius in pixels (below 0: square corners, no smoothing), rim width in pixels,
    // opacity inside the rim as a share of the rim's (1: no rim), share of the turn filled.
    float shape[4];
};

/// A screen quad program.
struct QuadProgram {
    gl::Program program;
    GLint screen = -1;
    Vec2 screenSet{-1.0f};  // the value `screen` holds, so that it is set only on a change
};

/// How one quad is painted, in pixels.
struct QuadStyle {
    Vec4 color{1.0f};
    GLuint texture = 0;               // 0: a flat colour
    Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // the part of `texture` drawn: left, top, right, bottom
    float radius = 0.0f;              // pixels
    float ringWidth = 0.0f;           // pixels; above 0 draws a rim of the rounded shape
    float innerAlpha = 0.0f;          // opacity inside the rim, as a share of the rim's
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;
};

class ScreenQuads {
  public:
    void clear();
    /// Adds a quad from `min`, `size` pixels; false when there is nothing to draw.
    bool add(Vec2 min, Vec2 size, const QuadStyle& style);
    std::size_t size() const { return quads_.size(); }
    /// Draws every run with one call each into a drawable of `screen` pixels; returns the
    /// number of calls.
    int draw(Renderer::Resources& res, Vec2 screen);

  private:
    std::vector<QuadInstance> quads_;  // in drawing order
    std::vector<QuadInstance> ordered_;
    DrawBatcher batcher_;
};

}  // namespace platform
