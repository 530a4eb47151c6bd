#include "platform/net/image_library.h"

#include <dlfcn.h>

#include "platform/core/log.h"

namespace platform {

namespace {

constexpr const char* kLibrary = "libSDL2_image-2.0.so.0";

template <class F>
bool resolve(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    if (!out) log::error("picture", "{} has no {}", kLibrary, name);
    return out != nullptr;
}

const ImageLibrary* open() {
    void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        log::error("picture", "no picture library: {}", dlerror());
        return nullptr;
    }
    static ImageLibrary l;
    decltype(&IMG_Init) init = nullptr;
    if (!resolve(lib, "IMG_Init", init) || !resolve(lib, "IMG_LoadPNG_RW", l.loadPng) ||
        !resolve(lib, "IMG_LoadJPG_RW", l.loadJpg) || !resolve(lib, "IMG_SavePNG_RW", l.savePng) ||
        !resolve(lib, "IMG_SaveJPG_RW", l.saveJpg))
        return nullptr;
    init(IMG_INIT_PNG | IMG_INIT_JPG);
    return &l;
}

}  // namespace

const ImageLibrary* ImageLibrary::get() {
    static const ImageLibrary* const library = open();
    return library;
}

}  // namespace platform
