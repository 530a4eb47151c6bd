#include "platform/render/shelf_packer.h"

namespace platform {

std::optional<PackedRect> ShelfPacker::place(int width, int height) {
    if (width <= 0 || height <= 0 || width > size_ || height > size_) return std::nullopt;
    for (Shelf& s : shelves_) {
        // A shelf much taller than the rectangle would waste its height on a short line of text.
        if (height > s.height || height * 4 < s.height * 3 || s.used + width > size_) continue;
        const PackedRect at{s.used, s.y};
        s.used += width;
        return at;
    }
    if (top_ + height > size_) return std::nullopt;
    shelves_.push_back(Shelf{top_, height, width});
    top_ += height;
    return PackedRect{0, shelves_.back().y};
}

void ShelfPacker::clear() {
    shelves_.clear();
    top_ = 0;
}

}  // namespace platform
