#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace platform {

namespace {

std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}

LogLevel& consoleLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

std::shared_ptr<spdlog::logger> deviceLogger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("device");  // simulator rounds run on threads
        l->set_pattern("%^%L%$ %v");
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return logger;
}

}  // namespace

namespace log {

void write(LogLevel level, std::string_view tag, std::string_view text) {
    for (LogCapture* c : captures())
        c->lines_.push_back({level, std::string(tag), std::string(text)});
    if (level < consoleLevel()) return;
    static constexpr spdlog::level::level_enum kLevels[] = {
        spdlog::level::debug, spdlog::level::info, spdlog::level::warn, spdlog::level::err};
    deviceLogger()->log(kLevels[static_cast<int>(level)], "{}: {}", tag, text);
}

void setConsoleLevel(LogLevel level) {
    consoleLevel() = level;
}

}  // namespace log

LogCapture::LogCapture() {
    captures().push_back(this);
}

LogCapture::~LogCapture() {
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
