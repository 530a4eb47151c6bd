/*
 * Decodes PNG and JPEG bytes held in memory into an RGBA texture. The size is first read from the
 * header by hand and held against the limits, so an oversized picture is turned away before
 * SDL2_image is opened or pixel memory is taken. The loader for the recognised format then decodes
 * the bytes, and its result must match the header's size before the pixels are converted. Each
 * failure returns null and, if the caller asked, a reason.
 */
#include "platform/net/picture_decoder.h"

#include <SDL.h>

#include <cstring>

#include "platform/net/image_library.h"

namespace platform {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}
int bigEndian16(const std::uint8_t* p) {
    return (p[0] << 8) | p[1];
}

std::optional<PictureSize> pngHeader(std::span<const std::uint8_t> b) {
    // Signature, then the IHDR chunk: length 13, "IHDR", width, height.
    if (b.size() < 24 || std::memcmp(b.data(), kPngSignature, 8) != 0) return std::nullopt;
    if (bigEndian32(b.data() + 8) != 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const std::uint32_t w = bigEndian32(b.data() + 16);
    const std::uint32_t h = bigEndian32(b.data() + 20);
    // Both sides must fit an int, which the casts below rely on.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
    return PictureSize{PictureFormat::Png, int(w), int(h)};
}

bool isStartOfFrame(std::uint8_t marker) {
    // SOF0 to SOF15, except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the segments after the two opening bytes until a frame header gives the size. Running out
// of bytes first, or meeting a byte other than 0xff where a marker should start, gives nothing.
std::optional<PictureSize> jpegHeader(std::span<const std::uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return std::nullopt;
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xff) return std::nullopt;
        const std::uint8_t marker = b[i + 1];
        if (marker == 0xff) {  // fill byte
            // Moves on by one byte only, since the second 0xff may itself begin the marker.
            ++i;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) return std::nullopt;  // end or scan before a frame
        const int length = bigEndian16(b.data() + i + 2);
        if (length < 2) return std::nullopt;
        if (isStartOfFrame(marker)) {
            // The length must cover itself (2 bytes), the sample precision (1), the height (2) and
            // the width (2), 7 in all; the last of these bytes sits at i + 8.
            if (i + 9 > b.size() || length < 7) return std::nullopt;
            const int h = bigEndian16(b.data() + i + 5);
            const int w = bigEndian16(b.data() + i + 7);
            if (w == 0 || h == 0) return std::nullopt;
            return PictureSize{PictureFormat::Jpeg, w, h};
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // is followed by one at 20.
        i += 2 + std::size_t(length);
    }
    return std::nullopt;
}

void fail(std::string* error, const char* why) {
    if (error) *error = why;
}

}  // namespace

std::optional<PictureSize> readPictureHeader(std::span<const std::uint8_t> bytes) {
    if (auto png = pngHeader(bytes)) return png;
    return jpegHeader(bytes);
}

std::shared_ptr<Texture> decodePicture(std::span<const std::uint8_t> bytes, std::string* error) {
    const std::optional<PictureSize> header = readPictureHeader(bytes);
    if (!header) return fail(error, "not a PNG or JPEG picture"), nullptr;
    // Both limits apply: 4096 × 1024 is exactly `kMaxPicturePixels` and passes, while 4096 × 1025
    // is refused although each side is allowed.
    if (header->width > kMaxPictureSide || header->height > kMaxPictureSide ||
        std::int64_t{header->width} * header->height > kMaxPicturePixels)
        return fail(error, "picture too large"), nullptr;
    const ImageLibrary* images = ImageLibrary::get();
    if (!images) return fail(error, "no picture library"), nullptr;

    // The stream reads the caller's bytes in place, so they must stay valid until it is closed
    // below.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return fail(error, "no memory stream"), nullptr;
    // The format's own loader, never the guessing one: nothing but PNG and JPEG gets decoded.
    SDL_Surface* decoded =
        header->format == PictureFormat::Png ? images->loadPng(rw) : images->loadJpg(rw);
    // The loaders leave the stream open, so it is closed here, before the result is checked, on
    // success and failure alike.
    SDL_RWclose(rw);
    if (!decoded) return fail(error, "damaged picture"), nullptr;
    // The limits were checked on the header's size only, so a surface of another size must not get
    // through.
    if (decoded->w != header->width || decoded->h != header->height || decoded->w <= 0 ||
        decoded->h <= 0) {
        SDL_FreeSurface(decoded);
        return fail(error, "picture size differs from its header"), nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->width = decoded->w;
    texture->height = decoded->h;
    texture->rgba.resize(std::size_t(decoded->w) * std::size_t(decoded->h) * 4);
    // Straight into the texture's pixels: at most the decoded picture and the texture are held
    // at once. Pictures with a palette take the way through a converted surface.
    SDL_LockSurface(decoded);
    const bool direct = SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format,
                                          decoded->pixels, decoded->pitch, SDL_PIXELFORMAT_RGBA32,
                                          texture->rgba.data(), decoded->w * 4) == 0;
    SDL_UnlockSurface(decoded);
    if (!direct) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(decoded);
        if (!rgba) return fail(error, "picture not convertible"), nullptr;
        SDL_LockSurface(rgba);
        const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
        const std::size_t row = std::size_t(rgba->w) * 4;
        // Copied row by row, because a surface's pitch may be larger than its pixels need, while
        // the texture's rows lie close together.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(texture->rgba.data() + row * y, src + std::size_t(rgba->pitch) * y, row);
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    } else {
        SDL_FreeSurface(decoded);
    }
    texture->version = 1;
    return texture;
}

}  // namespace platform
