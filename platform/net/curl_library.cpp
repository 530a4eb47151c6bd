/*
 * Opens libcurl at run time and fills a table of its functions, which callers share through one
 * pointer. The first `get` does the work and its outcome, null included, is kept for the life of
 * the process. `asked` and `loaded` only report, and neither opens the library.
 */
#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include <atomic>

#include "platform/core/log.h"
#include "platform/core/shared_library.h"

namespace platform {

namespace {

// Version 4 is the ABI every libcurl since 2006 has kept.
constexpr const char* kLibrary = "libcurl.so.4";

// Atomic because `get` and `asked` may run on different threads.
std::atomic<bool> wasAsked{false};

const CurlLibrary* open() {
    const SharedLibrary lib(kLibrary, "net", LogLevel::Error);
    if (!lib) {
        log::error("net", "no network library: {}", lib.error());
        return nullptr;
    }
    // Static, since the pointer returned below must outlive this call.
    static CurlLibrary c;
    const bool all =
        lib.resolve("curl_easy_init", c.easy_init) &&
        lib.resolve("curl_easy_cleanup", c.easy_cleanup) &&
        lib.resolve("curl_easy_setopt", c.easy_setopt) &&
        lib.resolve("curl_easy_getinfo", c.easy_getinfo) &&
        lib.resolve("curl_easy_strerror", c.easy_strerror) &&
        lib.resolve("curl_multi_init", c.multi_init) &&
        lib.resolve("curl_multi_cleanup", c.multi_cleanup) &&
        lib.resolve("curl_multi_add_handle", c.multi_add_handle) &&
        lib.resolve("curl_multi_remove_handle", c.multi_remove_handle) &&
        lib.resolve("curl_multi_perform", c.multi_perform) &&
        lib.resolve("curl_multi_poll", c.multi_poll) &&
        lib.resolve("curl_multi_info_read", c.multi_info_read) &&
        lib.resolve("curl_slist_append", c.slist_append) &&
        lib.resolve("curl_slist_free_all", c.slist_free_all) && lib.resolve("curl_url", c.url) &&
        lib.resolve("curl_url_set", c.url_set) && lib.resolve("curl_url_get", c.url_get) &&
        lib.resolve("curl_url_cleanup", c.url_cleanup) && lib.resolve("curl_free", c.free);
    // Kept out of the table because it is called only here.
    decltype(&curl_global_init) globalInit = nullptr;
    if (!all || !lib.resolve("curl_global_init", globalInit)) return nullptr;
    // Once per process and before any other call, as libcurl asks; the library stays open.
    if (const CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        log::error("net", "the network library does not start: code {}", int(code));
        return nullptr;
    }
    return &c;
}

}  // namespace

// The flag is set before opening, so `asked` is true even when the library is missing. The static
// initialiser runs once even if threads race, and a failure is not tried again.
const CurlLibrary* CurlLibrary::get() {
    wasAsked = true;
    static const CurlLibrary* const library = open();
    return library;
}

bool CurlLibrary::asked() {
    return wasAsked;
}

// With NOLOAD, dlopen returns a handle only if the library is already in the process, so asking
// does not bring it in.
bool CurlLibrary::loaded() {
    void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD);
    if (lib) dlclose(lib);  // drops only the reference NOLOAD took
    return lib != nullptr;
}

}  // namespace platform
