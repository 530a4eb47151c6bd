#pragma once
// SDL2_image, opened with dlopen the first time a picture is decoded or written. A round draws
// none (its pictures are made in code), so the window's start need not load and relocate the
// library and the TIFF, WebP and JPEG libraries behind it.

#include <SDL_image.h>

namespace platform {

/// The SDL2_image calls the game makes, resolved from the opened library.
struct ImageLibrary {
    decltype(&IMG_LoadPNG_RW) loadPng;
    decltype(&IMG_LoadJPG_RW) loadJpg;
    decltype(&IMG_SavePNG_RW) savePng;
    decltype(&IMG_SaveJPG_RW) saveJpg;

    /// The library, opened (with its PNG and JPEG support started) on the first call, from any
    /// thread, once; null when it is missing or lacks a call, which is logged once.
    static const ImageLibrary* get();
};

}  // namespace platform
