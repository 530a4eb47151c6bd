#pragma once
// The embedded Java virtual machine for tests, and engines whose host is the game's Java host
// class run in it. The virtual machine starts once per test process and lives until it exits.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/bridge/jni_desktop_host.h"
#include "platform/bridge/jni_vm.h"
#include "platform/engine/engine.h"

namespace jnitest {

/// Settings of the Java host beyond the engine's host options, set before it attaches.
using JavaSettings = std::map<std::string, std::string>;

/// Engine options whose host is the Java host; the test fails when it cannot start.
inline platform::EngineOptions javaEngine(platform::HostOptions host = {},
                                          JavaSettings settings = {}) {
    platform::EngineOptions o;
    o.host = host;
    o.makeHost = [settings](
                     platform::World&, platform::JavaBridge& bridge,
                     const platform::HostOptions& host) -> std::unique_ptr<platform::JavaRuntime> {
        std::string error;
        auto h =
            platform::JniDesktopHost::start(bridge, host, platform::defaultJavaClassPath(), &error);
        EXPECT_TRUE(h) << error;
        if (!h) return nullptr;
        for (const auto& [key, value] : settings)
            EXPECT_TRUE(h->setOption(key, value)) << key;
        return h;
    };
    return o;
}

inline platform::JniDesktopHost& javaHost(platform::Engine& engine) {
    auto* h = dynamic_cast<platform::JniDesktopHost*>(engine.host());
    if (!h) throw std::runtime_error("the engine has no Java host");
    return *h;
}

/// Steps the engine until `done` holds, waiting for the Java host's timer thread; false when it
/// did not happen within a generous wall-clock bound (a hung host, not a slow one).
inline bool stepUntil(platform::Engine& engine, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.step();
    }
    return true;
}

}  // namespace jnitest
