#pragma once
// The device log: lines with a level and a module tag. Tests capture the lines to check markers.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug, Info, Warn, Error };

struct LogLine {
    LogLevel level;
    std::string tag;
    std::string text;
};

namespace log {

/// Writes one line. The sink is spdlog (logcat on a phone, stderr on the desktop).
void write(LogLevel level, std::string_view tag, std::string_view text);

template <class... Args>
void debug(std::string_view tag, fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Debug, tag, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void info(std::string_view tag, fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Info, tag, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void warn(std::string_view tag, fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Warn, tag, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void error(std::string_view tag, fmt::format_string<Args...> f, Args&&... args) {
    write(LogLevel::Error, tag, fmt::format(f, std::forward<Args>(args)...));
}

/// Lines below this level are dropped before they reach the sink (captures still see them).
void setConsoleLevel(LogLevel level);
/// Every line, whatever the console shows, also goes to this file (truncated at start); an
/// empty path closes it. False when the file cannot be opened.
bool setFile(const std::string& path);

}  // namespace log

/// Records every log line written while it lives (nested captures each see every line).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    /// Whether some line's text is exactly `text`.
    bool contains(std::string_view text) const;
    /// How many lines have exactly this text.
    int count(std::string_view text) const;
    void clear() { lines_.clear(); }

  private:
    friend void log::write(LogLevel, std::string_view, std::string_view);
    std::vector<LogLine> lines_;
};

}  // namespace platform
