#pragma once
// The desktop host's own ad pictures: drawn in code and encoded as PNG or JPEG, so that its
// self-rendered ads go through the same download and decoding as a phone's.

#include <string>

#include "platform/net/picture_decoder.h"
#include "platform/ui/sprite.h"

namespace platform {

/// A poster of `width` × `height` pixels whose colours follow `number`: a diagonal gradient, a
/// frame and a centred badge, so that two ads are told apart at a glance.
Texture drawAdPicture(int number, int width, int height);

/// The picture encoded in `format`; empty when the encoder failed.
std::string encodePicture(const Texture& picture, PictureFormat format);

}  // namespace platform
