#pragma once
// Glyph textures of whole strings, drawn with SDL2_ttf from one font with Chinese and Latin glyphs.
// A string at a size is rasterised once and kept while it is drawn; unused ones are dropped.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/gl_objects.h"
#include "platform/ui/ui_text.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

/// A rasterised text: white glyphs (black outline when asked) over transparency.
struct TextImage {
    gl::Texture texture;
    int width = 0;     // pixels
    int height = 0;    // pixels
    int lineSkip = 0;  // pixels from one line to the next
    std::uint64_t lastUsed = 0;
};

class TextCache {
  public:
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
    /// Width in pixels of `text` on one line.
    int measure(const std::string& text, int pixelSize);
    /// Ends a frame: textures unused for a few seconds go.
    void endFrame();
    std::size_t size() const { return entries_.size(); }

  private:
    TTF_Font* font(int pixelSize, int outline);
    TTF_Font* open(int pixelSize);

    std::string path_;
    // The whole font file, mapped: the open fonts read from it, and only the pages of glyphs
    // that are drawn take memory.
    const unsigned char* fontData_ = nullptr;
    std::size_t fontSize_ = 0;
    bool ready_ = false;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextImage> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace platform
