#include "platform/render/text_cache.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/font_library.h"
#include "platform/render/text_pixels.h"

namespace platform {

namespace {
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 256;
constexpr std::uint64_t kKeepFrames = 180;  // about three seconds at 60 frames per second
// 2 MB (two bytes a pixel): the texts of a screen with room to spare. Texts wider than half of it
// or taller than a quarter (large titles) get their own texture rather than crowd out the rest;
// a long line of small print still goes in, so that it draws in the atlas's run.
constexpr int kAtlasSize = 1024;
constexpr int kAtlasWidest = kAtlasSize / 2;
constexpr int kAtlasTallest = kAtlasSize / 4;
constexpr int kAtlasGap = 1;  // transparent pixels around each image, so filtering never bleeds
// The largest text picture, pixels each way: within what every GL ES 3 device takes.
constexpr int kMaxSide = 4096;

int outlineFor(int pixelSize) {
    return std::max(1, pixelSize / 14);
}

int wrappedAlign(TextAlign a) {
    switch (a) {
        case TextAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

/// The first half of `text`'s bytes, ending on a whole UTF-8 sequence.
std::string utf8Half(const std::string& text) {
    std::size_t end = text.size() / 2;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

SDL_Surface* toRgba(SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Surface* out = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return out;
}
}  // namespace

TextCache::TextCache(std::string fontPath)
    : path_(std::move(fontPath)), ttf_(FontLibrary::get()), packer_(kAtlasSize) {
    if (!ttf_) return;  // logged by the library
    if (ttf_->init() != 0) {
        log::error("text", "no font engine: {}", TTF_GetError());
        return;
    }
    // The font file is mapped once; every size opens from memory, which spares a parse of the
    // file from disk per size. Of its 5 MB of Chinese glyphs a round touches a few pages.
    if (const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* at = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                fontData_ = static_cast<const unsigned char*>(at);
                fontSize_ = std::size_t(st.st_size);
            }
        }
        ::close(fd);
    }
    font_ = fontData_ ? open(16) : nullptr;
    if (!font_) {
        log::error("text", "font {} does not open: {}", path_, TTF_GetError());
        ttf_->quit();
        if (fontData_) ::munmap(const_cast<unsigned char*>(fontData_), fontSize_);
        fontData_ = nullptr;
        return;
    }
    ttf_->setFontHinting(font_, TTF_HINTING_LIGHT);
    fontPixels_ = 16;
    // The atlas is made with the first text drawn: the font may be opened before there is a GL
    // context (RenderAssets).
    ready_ = true;
}

void TextCache::clearAtlas() {
    std::erase_if(entries_,
                  [&](const auto& e) { return atlas_ && e.second.texture == atlas_.id(); });
    packer_.clear();
    // GL leaves a new texture's pixels undefined: they are cleared a band at a time, from a
    // small buffer of zeros rather than a whole atlas of them.
    atlas_ = gl::uploadLuminanceAlpha(kAtlasSize, kAtlasSize, nullptr);
    constexpr int kBand = 32;
    const std::vector<unsigned char> zeros(std::size_t(kAtlasSize) * kBand * 2, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int y = 0; y < kAtlasSize; y += kBand)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, kAtlasSize, kBand, GL_RG, GL_UNSIGNED_BYTE,
                        zeros.data());
    atlasFull_ = false;
}

void TextCache::store(TextImage& image, const unsigned char* greyAlpha) {
    if (!atlas_) clearAtlas();
    const bool small = image.width <= kAtlasWidest && image.height <= kAtlasTallest;
    const auto at = small ? packer_.place(image.width + 2 * kAtlasGap, image.height + 2 * kAtlasGap)
                          : std::nullopt;
    if (!at) {
        atlasFull_ = atlasFull_ || small;
        image.own = gl::uploadLuminanceAlpha(image.width, image.height, greyAlpha);
        image.texture = image.own.id();
        image.uv = Vec4(0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }
    const int x = at->x + kAtlasGap, y = at->y + kAtlasGap;
    glBindTexture(GL_TEXTURE_2D, atlas_.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, image.width, image.height, GL_RG, GL_UNSIGNED_BYTE,
                    greyAlpha);
    const float n = float(kAtlasSize);
    image.texture = atlas_.id();
    image.uv =
        Vec4(float(x) / n, float(y) / n, float(x + image.width) / n, float(y + image.height) / n);
}

TextCache::~TextCache() {
    entries_.clear();
    if (font_) ttf_->closeFont(font_);
    if (ready_) ttf_->quit();
    if (fontData_) ::munmap(const_cast<unsigned char*>(fontData_), fontSize_);
}

TTF_Font* TextCache::open(int pixelSize) {
    return ttf_->openFontRw(SDL_RWFromConstMem(fontData_, int(fontSize_)), 1, pixelSize);
}

TTF_Font* TextCache::font(int pixelSize, int outline) {
    if (pixelSize != fontPixels_) {
        if (ttf_->setFontSize(font_, pixelSize) != 0) {
            fontPixels_ = 0;  // unknown now: set again next time
            return nullptr;
        }
        fontPixels_ = pixelSize;
    }
    if (outline != fontOutline_) {
        ttf_->setFontOutline(font_, outline);
        fontOutline_ = outline;
    }
    return font_;
}

int TextCache::measure(const std::string& whole, int pixelSize) {
    if (!ready_ || whole.empty()) return 0;
    const std::string text = drawableText(whole);
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    std::string key = std::to_string(pixelSize) + '|' + text;
    if (auto it = widths_.find(key); it != widths_.end()) {
        it->second.lastUsed = frame_;
        return it->second.pixels;
    }
    TTF_Font* f = font(pixelSize, 0);
    int w = 0, h = 0;
    if (!f || ttf_->sizeUtf8(f, text.c_str(), &w, &h) != 0) return 0;
    widths_.emplace(std::move(key), Width{w, frame_});
    return w;
}

bool TextCache::keyOf(const std::string& whole, int& pixelSize, TextAlign align, int& wrapWidth,
                      bool outline, std::string& text, std::string& key) const {
    if (!ready_ || whole.empty()) return false;
    text = drawableText(whole);
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    wrapWidth = std::max(0, wrapWidth);
    key = std::to_string(pixelSize) + '|' + std::to_string(int(outline)) + '|' +
          std::to_string(int(align)) + '|' + std::to_string(wrapWidth) + '|' + text;
    return true;
}

bool TextCache::rasterize(std::string text, int pixelSize, TextAlign align, int wrapWidth,
                          bool outline, Raster& out) {
    TTF_Font* f = font(pixelSize, 0);
    if (!f) return false;
    const SDL_Color white{255, 255, 255, 255};
    ttf_->setFontWrappedAlign(f, wrappedAlign(align));
    SDL_Surface* glyphs = nullptr;
    // A picture too large to upload (a long text wrapped into a narrow box) is drawn again from
    // the first half of the text, until it fits.
    for (;;) {
        glyphs = toRgba(ttf_->renderUtf8BlendedWrapped(f, text.c_str(), white, wrapWidth));
        if (!glyphs) return false;
        if (glyphs->w <= kMaxSide && glyphs->h <= kMaxSide) break;
        SDL_FreeSurface(glyphs);
        glyphs = nullptr;
        const std::string shorter = utf8Half(text);
        if (shorter.empty()) return false;
        text = shorter;
    }
    const int lineSkip = ttf_->fontLineSkip(f);  // of the plain glyphs, before any outline is set
    if (outline) {
        // The same text, fattened and black, under the glyphs.
        const int px = outlineFor(pixelSize);
        TTF_Font* fat = font(pixelSize, px);
        SDL_Surface* under = nullptr;
        if (fat) {
            ttf_->setFontWrappedAlign(fat, wrappedAlign(align));
            under = toRgba(ttf_->renderUtf8BlendedWrapped(fat, text.c_str(),
                                                          SDL_Color{0, 0, 0, 255}, wrapWidth));
        }
        if (under) {
            SDL_Rect at{px, px, glyphs->w, glyphs->h};
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(glyphs, nullptr, under, &at);
            SDL_FreeSurface(glyphs);
            glyphs = under;
        }
    }
    SDL_LockSurface(glyphs);
    out.greyAlpha = luminanceAlpha(static_cast<const unsigned char*>(glyphs->pixels), glyphs->w,
                                   glyphs->h, glyphs->pitch);
    SDL_UnlockSurface(glyphs);
    out.width = glyphs->w;
    out.height = glyphs->h;
    out.lineSkip = lineSkip;
    SDL_FreeSurface(glyphs);
    return true;
}

const TextImage* TextCache::get(const std::string& whole, int pixelSize, TextAlign align,
                                int wrapWidth, bool outline) {
    std::string text, key;
    if (!keyOf(whole, pixelSize, align, wrapWidth, outline, text, key)) return nullptr;
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    Raster raster;
    if (auto it = prepared_.find(key); it != prepared_.end()) {
        raster = std::move(it->second);
        prepared_.erase(it);
    } else if (!rasterize(text, pixelSize, align, wrapWidth, outline, raster)) {
        return nullptr;
    }
    TextImage image;
    image.width = raster.width;
    image.height = raster.height;
    image.lineSkip = raster.lineSkip;
    store(image, raster.greyAlpha.data());
    image.lastUsed = frame_;
    return &entries_.emplace(std::move(key), std::move(image)).first->second;
}

void TextCache::prepare(const std::string& whole, int pixelSize, TextAlign align, int wrapWidth,
                        bool outline) {
    std::string text, key;
    if (!keyOf(whole, pixelSize, align, wrapWidth, outline, text, key)) return;
    if (entries_.count(key) || prepared_.count(key)) return;
    Raster raster;
    if (rasterize(text, pixelSize, align, wrapWidth, outline, raster))
        prepared_.emplace(std::move(key), std::move(raster));
}

namespace {
/// Whole pixels of a text drawn at `pixelSize`, and the width it wraps at in a box of `boxWidth`:
/// none when its one line fits.
int wholePixels(float pixelSize) {
    return std::max(1, int(std::lround(pixelSize)));
}
int wrapFor(int lineWidth, float boxWidth) {
    return lineWidth > boxWidth ? std::max(1, int(boxWidth)) : 0;
}
}  // namespace

const TextImage* TextCache::fit(const std::string& text, float pixelSize, TextAlign align,
                                float boxWidth, bool outline) {
    const int px = wholePixels(pixelSize);
    return get(text, px, align, wrapFor(measure(text, px), boxWidth), outline);
}

void TextCache::prepareFit(const std::string& text, float pixelSize, TextAlign align,
                           float boxWidth, bool outline) {
    const int px = wholePixels(pixelSize);
    prepare(text, px, align, wrapFor(measure(text, px), boxWidth), outline);
}

void TextCache::endFrame() {
    ++frame_;
    // Prepared for the first frames: what they did not draw is not coming.
    if (frame_ % 60 == 0) prepared_.clear();
    // Everything in a full atlas goes; what is still drawn comes back, packed without the gaps
    // of texts gone since.
    if (atlasFull_) clearAtlas();
    if (frame_ % 60 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();)
        it = frame_ - it->second.lastUsed > kKeepFrames ? entries_.erase(it) : std::next(it);
    for (auto it = widths_.begin(); it != widths_.end();)
        it = frame_ - it->second.lastUsed > kKeepFrames ? widths_.erase(it) : std::next(it);
}

}  // namespace platform
