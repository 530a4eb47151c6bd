/*
 * Loads SDL2_image at run time and hands out its calls through one shared `ImageLibrary`, which is
 * used only when all the calls were found.
 */
#include "platform/net/image_library.h"

#include "platform/core/log.h"
#include "platform/core/shared_library.h"

namespace platform {

namespace {

constexpr const char* kLibrary = "libSDL2_image-2.0.so.0";

const ImageLibrary* open() {
    const SharedLibrary lib(kLibrary, "picture", LogLevel::Error);
    if (!lib) {
        log::error("picture", "no picture library: {}", lib.error());
        return nullptr;
    }
    static ImageLibrary l;
    decltype(&IMG_Init) init = nullptr;
    if (!lib.resolve("IMG_Init", init) || !lib.resolve("IMG_LoadPNG_RW", l.loadPng) ||
        !lib.resolve("IMG_LoadJPG_RW", l.loadJpg) || !lib.resolve("IMG_SavePNG_RW", l.savePng) ||
        !lib.resolve("IMG_SaveJPG_RW", l.saveJpg))
        return nullptr;
    init(IMG_INIT_PNG | IMG_INIT_JPG);
    return &l;
}

}  // namespace

const ImageLibrary* ImageLibrary::get() {
    // The static's initializer runs once even when several threads arrive together. A null result
    // is kept too, so a failed opening is not tried again.
    static const ImageLibrary* const library = open();
    return library;
}

}  // namespace platform
