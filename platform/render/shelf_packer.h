#pragma once
// Places rectangles in a square texture row by row ("shelves"): each rectangle goes on the first
// shelf tall enough and not much taller, or opens a new shelf below the others. Space comes back
// only when the whole texture is cleared.

#include <optional>
#include <vector>

namespace platform {

struct PackedRect {
    int x = 0;
    int y = 0;
};

class ShelfPacker {
  public:
    explicit ShelfPacker(int size) : size_(size) {}
    int size() const { return size_; }
    /// Where a `width` × `height` rectangle goes, or nothing when it does not fit any more.
    std::optional<PackedRect> place(int width, int height);
    void clear();

  private:
    struct Shelf {
        int y;
        int height;
        int used;  // width taken from the left
    };
    int size_;
    int top_ = 0;  // the first row below every shelf
    std::vector<Shelf> shelves_;
};

}  // namespace platform
