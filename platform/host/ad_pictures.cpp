/*
 * Paints a poster pixel by pixel and turns such a picture into PNG or JPEG bytes. The two steps
 * share no state: drawing depends on the number and size alone, and encoding takes a filled RGBA
 * texture of positive size. Encoding wraps the pixels in an SDL surface and lets the image library
 * write through a custom stream into a string, so no temporary file is needed.
 */
#include "platform/host/ad_pictures.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/net/image_library.h"

namespace platform {

namespace {

constexpr int kJpegQuality = 85;

using Rgb = std::array<float, 3>;

// Full-strength colour at position h of the colour wheel, 0 to 1; each channel is a clamped ramp.
// hue(0) is red (1, 0, 0); hue(0.25) has h * 6 = 1.5 and gives (0.5, 1, 0). It does not wrap, so
// callers bring h below 1 first.
Rgb hue(float h) {
    const float r = std::clamp(std::fabs(h * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
    const float g = std::clamp(2.0f - std::fabs(h * 6.0f - 2.0f), 0.0f, 1.0f);
    const float b = std::clamp(2.0f - std::fabs(h * 6.0f - 4.0f), 0.0f, 1.0f);
    return {r, g, b};
}

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Texture drawAdPicture(int number, int width, int height) {
    Texture t;
    t.width = std::max(width, 1);
    t.height = std::max(height, 1);
    t.rgba.resize(std::size_t(t.width) * std::size_t(t.height) * 4);
    // Steps of 0.37 keep neighbouring numbers far apart on the wheel: 0 gives 0.13, 1 gives 0.5, 2
    // gives 0.87, and 3 wraps from 1.24 to 0.24.
    const float base = std::fmod(0.13f + 0.37f * static_cast<float>(number), 1.0f);
    const Rgb a = hue(base);
    const Rgb b = hue(std::fmod(base + 0.25f, 1.0f));
    // 480 × 270 gets a frame of 270 / 24 = 11 pixels, 96 × 96 one of 4. With the minimum of 2, a
    // picture 4 pixels wide or high is all frame.
    const int border = std::max(2, std::min(t.width, t.height) / 24);
    const float badge = std::min(t.width, t.height) * 0.28f;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const float u = (float(x) / t.width + float(y) / t.height) * 0.5f;
            Rgb c{a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u, a[2] + (b[2] - a[2]) * u};
            const bool edge =
                x < border || y < border || x >= t.width - border || y >= t.height - border;
            const float dx = x - t.width * 0.5f, dy = y - t.height * 0.5f;
            if (edge)
                c = {1.0f, 1.0f, 1.0f};
            else if (dx * dx + dy * dy < badge * badge)
                c = {1.0f, 0.95f, 0.6f};
            std::uint8_t* p = &t.rgba[(std::size_t(y) * t.width + x) * 4];
            p[0] = byte(c[0]);
            p[1] = byte(c[1]);
            p[2] = byte(c[2]);
            p[3] = 255;
        }
    t.version = 1;
    return t;
}

std::string encodePicture(const Texture& picture, PictureFormat format) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() < std::size_t(picture.width) * picture.height * 4)
        return {};
    // The surface borrows the pixels without copying them, so the size check above must hold and
    // the picture must outlive the surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(picture.rgba.data()), picture.width, picture.height, 32,
        picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return {};
    SDL_RWops* rw = SDL_AllocRW();
    std::string out;
    // A growing memory stream: SDL's own memory streams have a fixed size.
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return Sint64(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
    };
    // Ignores the requested offset and reports the end, because writes only append. This suits
    // encoders that write from front to back.
    rw->seek = [](SDL_RWops* ctx, Sint64, int) -> Sint64 {
        return Sint64(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // SDL expects the number of objects written, not bytes: size 4 and n 10 append 40 bytes and
    // return 10.
    rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t n) -> size_t {
        static_cast<std::string*>(ctx->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * n);
        return n;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    const ImageLibrary* images = ImageLibrary::get();
    // The 0 tells the savers not to close the stream, which is closed once below. Without an image
    // library rc is -1 and the result is empty.
    const int rc = !images                        ? -1
                   : format == PictureFormat::Png ? images->savePng(surface, rw, 0)
                                                  : images->saveJpg(surface, rw, 0, kJpegQuality);
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    // Drops whatever a failed encoder had already appended, so callers can take an empty string as
    // failure.
    if (rc != 0) return {};
    return out;
}

}  // namespace platform
