#pragma once
// The pixels of a rasterised text in the form the text atlas keeps: two bytes a pixel, grey and
// alpha. Texts are white glyphs, with a black outline when asked, so every pixel is a grey and
// the form keeps them exactly, in half the memory of RGBA.

#include <vector>

namespace platform {

/// Grey-alpha pairs, rows top to bottom with no gaps, from RGBA rows (red, green, blue, alpha
/// bytes) that lie `pitch` bytes apart. The grey is the red byte: the pictures are grey.
std::vector<unsigned char> luminanceAlpha(const unsigned char* rgba, int width, int height,
                                          int pitch);

}  // namespace platform
