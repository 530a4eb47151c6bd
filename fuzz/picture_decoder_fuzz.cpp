// The picture path of downloaded ad images under arbitrary bytes: the header reader and the
// decoder never read past the data, and a decoded picture always has the size its header
// announced, within the bounds. Seeds: fuzz/corpus/fuzz_pictures (tiny PNG and JPEG files).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/net/picture_decoder.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "pictures: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto header = platform::readPictureHeader(bytes);
    std::string error;
    const auto texture = platform::decodePicture(bytes, &error);
    if (!texture) {
        check(!error.empty(), "a refused picture gave no reason");
        return 0;
    }
    check(header.has_value(), "a picture decoded without a header");
    check(header->width <= platform::kMaxPictureSide && header->height <= platform::kMaxPictureSide,
          "a picture over the size bound was decoded");
    check(texture->width == header->width && texture->height == header->height,
          "the decoded size differs from the header");
    check(texture->rgba.size() == std::size_t(texture->width) * std::size_t(texture->height) * 4,
          "the pixels do not fill the picture");
    return 0;
}
