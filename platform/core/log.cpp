/*
 * Sends each log line to up to three places: the live captures, an optional file and the console.
 * Captures and the file take lines of every level, and the console threshold is applied last.
 * Loggers and lists are function-local statics, made on first use, so logging needs no setup call.
 */
#include "platform/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}

// Lines come from more than one thread: simulator rounds, and the window's start, which makes the
// engine beside the GL driver's loading.
std::mutex& capturesMutex() {
    static std::mutex m;
    return m;
}

LogLevel& consoleLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

std::shared_ptr<spdlog::logger> deviceLogger() {
    // Made once, since spdlog refuses to register a second logger under the same name.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("device");  // simulator rounds run on threads
        l->set_pattern("%^%L%$ %v");
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return logger;
}

std::shared_ptr<spdlog::logger>& fileLogger() {
    static std::shared_ptr<spdlog::logger> logger;
    return logger;
}

// Indexed by the value of LogLevel, so both must keep the same order: Warn is 2 and picks
// level::warn.
constexpr spdlog::level::level_enum kLevels[] = {spdlog::level::debug, spdlog::level::info,
                                                 spdlog::level::warn, spdlog::level::err};

}  // namespace

namespace log {

void write(LogLevel level, std::string_view tag, std::string_view text) {
    {
        // Also keeps a capture from unregistering while a line is being added to it; released
        // before the sinks write.
        std::lock_guard lock(capturesMutex());
        for (LogCapture* c : captures())
            c->lines_.push_back({level, std::string(tag), std::string(text)});
    }
    if (const auto& file = fileLogger())
        file->log(kLevels[static_cast<int>(level)], "{}: {}", tag, text);
    if (level < consoleLevel()) return;
    deviceLogger()->log(kLevels[static_cast<int>(level)], "{}: {}", tag, text);
}

void setConsoleLevel(LogLevel level) {
    consoleLevel() = level;
}

bool setFile(const std::string& path) {
    // The old logger goes first, so after a failed open there is no file logger and write skips
    // that step.
    fileLogger().reset();
    if (path.empty()) return true;
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        auto l = std::make_shared<spdlog::logger>("device-file", sink);
        l->set_pattern("%Y-%m-%d %H:%M:%S.%e %L %v");
        l->set_level(spdlog::level::trace);
        // Debug and info lines may stay buffered until a warning or error flushes them.
        l->flush_on(spdlog::level::warn);
        fileLogger() = std::move(l);
        return true;
    } catch (const spdlog::spdlog_ex&) {
        return false;  // no file: the console still shows what needs attention
    }
}

}  // namespace log

LogCapture::LogCapture() {
    std::lock_guard lock(capturesMutex());
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(capturesMutex());
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

int LogCapture::count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace platform
