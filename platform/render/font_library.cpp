/*
 * Fills a table of SDL2_ttf entry points on first use and hands out one pointer to it, or null
 * when the opening or a lookup fails. `get` keeps whatever `open` returned, so a failure is
 * remembered too and not tried again.
 */
#include "platform/render/font_library.h"

#include "platform/core/log.h"
#include "platform/core/shared_library.h"

namespace platform {

namespace {

constexpr const char* kLibrary = "libSDL2_ttf-2.0.so.0";

const FontLibrary* open() {
    const SharedLibrary lib(kLibrary, "text", LogLevel::Error);
    if (!lib) {
        log::error("text", "no font library: {}", lib.error());
        return nullptr;
    }
    static FontLibrary l;
    // The chain stops at the first name that does not resolve. A half-filled table is never handed
    // out, so a non-null pointer means every entry was resolved.
    if (!lib.resolve("TTF_Init", l.init) || !lib.resolve("TTF_Quit", l.quit) ||
        !lib.resolve("TTF_OpenFontRW", l.openFontRw) ||
        !lib.resolve("TTF_CloseFont", l.closeFont) ||
        !lib.resolve("TTF_SetFontHinting", l.setFontHinting) ||
        !lib.resolve("TTF_SetFontSize", l.setFontSize) ||
        !lib.resolve("TTF_SetFontOutline", l.setFontOutline) ||
        !lib.resolve("TTF_SetFontWrappedAlign", l.setFontWrappedAlign) ||
        !lib.resolve("TTF_SizeUTF8", l.sizeUtf8) ||
        !lib.resolve("TTF_RenderUTF8_Blended_Wrapped", l.renderUtf8BlendedWrapped) ||
        !lib.resolve("TTF_FontLineSkip", l.fontLineSkip))
        return nullptr;
    return &l;
}

}  // namespace

const FontLibrary* FontLibrary::get() {
    static const FontLibrary* const library = open();
    return library;
}

}  // namespace platform
