#pragma once
// Turns downloaded bytes into a texture. Only PNG and JPEG are decoded (by SDL2_image, which needs
// nothing of SDL but its core: no video, no window), and only pictures of a bounded size, read
// from the header before any pixel is decoded.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/ui/sprite.h"

namespace platform {

/// Largest width or height accepted, pixels.
inline constexpr int kMaxPictureSide = 4096;
/// Most pixels in one picture (16 MiB as RGBA): a long strip is fine, a 4096 × 4096 poster not.
inline constexpr std::int64_t kMaxPicturePixels = 2048 * 2048;

enum class PictureFormat { Png, Jpeg };

struct PictureSize {
    PictureFormat format;
    int width = 0;
    int height = 0;
};

/// The format and size that the header of `bytes` announces; nullopt for anything that is not a
/// well-formed PNG or JPEG header.
std::optional<PictureSize> readPictureHeader(std::span<const std::uint8_t> bytes);

/// Decodes a PNG or JPEG into RGBA pixels; null (with the reason in `error`) for anything else,
/// for a picture over `kMaxPictureSide` or `kMaxPicturePixels`, or for damaged data.
std::shared_ptr<Texture> decodePicture(std::span<const std::uint8_t> bytes,
                                       std::string* error = nullptr);

}  // namespace platform
