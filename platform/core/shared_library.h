#pragma once
// A system library opened at run time instead of linked, for the parts of the engine that a run
// may never need (sound, picture codecs, the network): the process starts without loading them
// and their dependencies, and a library that is missing turns its part off instead of stopping
// the game. The library stays open for the rest of the process.

#include <dlfcn.h>

#include <fmt/format.h>

#include <string>

#include "platform/core/log.h"

namespace platform {

class SharedLibrary {
  public:
    /// Opens `file`; `tag` and `level` are what a missing entry point is logged with.
    SharedLibrary(const char* file, const char* tag, LogLevel level)
        : file_(file), tag_(tag), level_(level), handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) error_ = dlerror();
    }

    explicit operator bool() const { return handle_ != nullptr; }
    /// Why the library did not open.
    const std::string& error() const { return error_; }

    /// Looks up `name` into `out`; logs and answers false when the library lacks it.
    template <class F>
    bool resolve(const char* name, F& out) const {
        out = reinterpret_cast<F>(dlsym(handle_, name));
        if (!out) log::write(level_, tag_, fmt::format("{} has no {}", file_, name));
        return out != nullptr;
    }

  private:
    const char* file_;
    const char* tag_;
    LogLevel level_;
    void* handle_;
    std::string error_;
};

}  // namespace platform
