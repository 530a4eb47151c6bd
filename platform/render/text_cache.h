#pragma once
// Glyph images of whole strings, drawn with SDL2_ttf (see FontLibrary) from one font with Chinese
// and Latin glyphs. A string at a size is rasterised once, the first time it is drawn (or
// beforehand, off the GL thread, for the first frame), into one shared atlas texture, so that many
// texts draw from one texture in few calls; unused ones are dropped, and the atlas is packed afresh
// when it fills. A text too large for the atlas has its own texture.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl_objects.h"
#include "platform/render/shelf_packer.h"
#include "platform/ui/ui_text.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

struct FontLibrary;

/// A rasterised text: white glyphs (black outline when asked) over transparency.
struct TextImage {
    GLuint texture = 0;   // the atlas, or `own`
    Vec4 uv{0, 0, 1, 1};  // the image's corners in `texture`: left, top, right, bottom
    gl::Texture own;      // only for a text too large for the atlas
    int width = 0;        // pixels
    int height = 0;       // pixels
    int lineSkip = 0;     // pixels from one line to the next
    std::uint64_t lastUsed = 0;
};

class TextCache {
  public:
    /// Opens the font; needs no GL context (the first text stored makes the atlas).
    explicit TextCache(std::string fontPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// Whether the font opened; without it texts are not drawn.
    bool ready() const { return ready_; }
    /// The texture of `text` at `pixelSize`, broken into lines at newlines and, when `wrapWidth`
    /// is above 0, where a line would grow wider than that many pixels. Null for an empty text.
    const TextImage* get(const std::string& text, int pixelSize, TextAlign align, int wrapWidth,
                         bool outline);
    /// `get` for a box `boxWidth` pixels wide: on one line, or wrapped at the box's width when
    /// the line is wider than the box. `pixelSize` is rounded to whole pixels.
    const TextImage* fit(const std::string& text, float pixelSize, TextAlign align, float boxWidth,
                         bool outline);
    /// Width in pixels of `text` on one line.
    int measure(const std::string& text, int pixelSize);
    /// Rasterises what `fit` will be asked for, without GL: the pixels wait in memory and are
    /// uploaded by the `fit` (or `get`) that asks for them. Done before there is a GL context,
    /// on another thread than the one that draws, never while that one uses the cache.
    void prepareFit(const std::string& text, float pixelSize, TextAlign align, float boxWidth,
                    bool outline);
    /// The same for what `get` will be asked for.
    void prepare(const std::string& text, int pixelSize, TextAlign align, int wrapWidth,
                 bool outline);
    /// Ends a frame: texts unused for a few seconds go, and a full atlas is emptied, to be
    /// packed again from what the next frames draw.
    void endFrame();
    std::size_t size() const { return entries_.size(); }

  private:
    /// A text's picture before it goes into a texture.
    struct Raster {
        std::vector<unsigned char> greyAlpha;
        int width = 0;
        int height = 0;
        int lineSkip = 0;
    };
    /// The key of a text and how it is drawn, and the text as drawn; false for no text.
    bool keyOf(const std::string& whole, int& pixelSize, TextAlign align, int& wrapWidth,
               bool outline, std::string& text, std::string& key) const;
    /// Draws the glyphs; false when the font cannot.
    bool rasterize(std::string text, int pixelSize, TextAlign align, int wrapWidth, bool outline,
                   Raster& out);
    /// The one open font, set to `pixelSize` and `outline`.
    TTF_Font* font(int pixelSize, int outline);
    TTF_Font* open(int pixelSize);
    /// Puts the pixels into the atlas, or into a texture of their own when they do not fit.
    void store(TextImage& image, const unsigned char* greyAlpha);
    /// An empty, transparent atlas; the texts that were in it are forgotten.
    void clearAtlas();

    std::string path_;
    const FontLibrary* ttf_;  // null when SDL2_ttf is missing: no texts then
    // The whole font file, mapped: the open fonts read from it, and only the pages of glyphs
    // that are drawn take memory.
    const unsigned char* fontData_ = nullptr;
    std::size_t fontSize_ = 0;
    bool ready_ = false;
    // One font for every size and outline: each open font holds a parsed copy of the face's
    // tables, a third of a megabyte for this one, and a round draws at a dozen or more sizes.
    // Switching costs only when a new text is drawn: widths are kept like the images.
    TTF_Font* font_ = nullptr;
    int fontPixels_ = 0;
    int fontOutline_ = 0;
    struct Width {
        int pixels = 0;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, Width> widths_;
    std::unordered_map<std::string, TextImage> entries_;
    std::unordered_map<std::string, Raster> prepared_;  // rasterised, not yet uploaded
    gl::Texture atlas_;
    ShelfPacker packer_;
    bool atlasFull_ = false;
    std::uint64_t frame_ = 0;
};

}  // namespace platform
