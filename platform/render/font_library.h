#pragma once
// SDL2_ttf, opened with dlopen when the first font is opened. The library and the ten it pulls in
// (FreeType, HarfBuzz, GLib, PNG, Brotli...) then load on the thread that opens the font, beside
// the window's opening, instead of before main: the process starts that much sooner, and the GL
// driver, loaded after it, resolves its symbols against ten libraries fewer.

#include <SDL_ttf.h>

namespace platform {

/// The SDL2_ttf calls the text cache makes, resolved from the opened library.
struct FontLibrary {
    decltype(&TTF_Init) init;
    decltype(&TTF_Quit) quit;
    decltype(&TTF_OpenFontRW) openFontRw;
    decltype(&TTF_CloseFont) closeFont;
    decltype(&TTF_SetFontHinting) setFontHinting;
    decltype(&TTF_SetFontSize) setFontSize;
    decltype(&TTF_SetFontOutline) setFontOutline;
    decltype(&TTF_SetFontWrappedAlign) setFontWrappedAlign;
    decltype(&TTF_SizeUTF8) sizeUtf8;
    decltype(&TTF_RenderUTF8_Blended_Wrapped) renderUtf8BlendedWrapped;
    decltype(&TTF_FontLineSkip) fontLineSkip;

    /// The library, opened on the first call, from any thread, once; null when it is missing or
    /// lacks a call, which is logged once.
    static const FontLibrary* get();
};

}  // namespace platform
