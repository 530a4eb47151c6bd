#pragma once
// libcurl, opened with dlopen the first time something is fetched or sent. A run that never goes
// on the network (most of them: no ad picture from the web, no collector) then maps none of it,
// nor the TLS, Kerberos and LDAP libraries behind it, and spends nothing on its start-up.

#include <curl/curl.h>

namespace platform {

/// The libcurl calls the game makes, resolved from the opened library.
struct CurlLibrary {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_url) url;
    decltype(&curl_url_set) url_set;
    decltype(&curl_url_get) url_get;
    decltype(&curl_url_cleanup) url_cleanup;
    decltype(&curl_free) free;

    /// The library, opened and initialised on the first call (from any thread, once); null when
    /// it is missing or lacks a call, which is logged once.
    static const CurlLibrary* get();
    /// Whether the library is in this process, opened by `get` or loaded with the program.
    static bool loaded();
    /// Whether `get` has been called in this process.
    static bool asked();
};

}  // namespace platform
