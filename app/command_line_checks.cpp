/*
 * Reads each option value strictly and turns the first failed test into a short reason. Empty text
 * is refused by all three checks. Output paths are only probed, so a check creates no file.
 */
#include "app/command_line_checks.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {
constexpr double kMostSeconds = 365.0 * 24.0 * 3600.0;
}

std::string checkSeconds(const std::string& text) {
    if (text.empty()) return "a number of seconds is needed";
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // "12x" leaves end on the x, 1e999 sets ERANGE, and isfinite refuses "inf" and "nan", which
    // strtod accepts.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v))
        return "\"" + text + "\" is not a number of seconds";
    if (v <= 0.0) return "must be above 0";
    if (v > kMostSeconds) return "must be at most a year (31536000)";
    return {};
}

std::string checkCount(const std::string& text, long long most) {
    const std::string range = "a whole number from 1 to " + std::to_string(most);
    // Eighteen digits fit in a long long, so stoll below cannot throw. Allowing digits only also
    // rules out signs and spaces.
    if (text.empty() || text.size() > 18 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return "\"" + text.substr(0, 40) + "\" is not " + range;
    const long long v = std::stoll(text);
    if (v < 1 || v > most) return "must be " + range;
    return {};
}

std::string checkOutputFile(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return "a file name is needed";
    std::error_code ec;
    const fs::path p(path);
    if (fs::is_directory(p, ec)) return path + " is a folder";
    // A bare name such as out.csv has no parent part and is checked against the current folder.
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return "no folder " + folder.string();
    // Creating a file needs both write and search permission on its folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "cannot write into " + folder.string();
    if (fs::exists(p, ec) && ::access(p.c_str(), W_OK) != 0) return "cannot write " + path;
    return {};
}
