#pragma once
// Pictures for the UI: a texture's pixels on the CPU side (the renderer uploads them) and a sprite
// that names a texture.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, rows top to bottom
    std::uint64_t version = 0;       // bumped when the pixels change, so the renderer re-uploads
};

struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;
    int width() const { return texture ? texture->width : 0; }
    int height() const { return texture ? texture->height : 0; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace platform
