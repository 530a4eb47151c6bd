#pragma once
// The menu's built-in debug codes, typed into the nickname entry. Their values are build settings
// (see game/CMakeLists.txt); an empty value switches a code off.

#include <optional>
#include <string>

struct DebugCodes {
    std::string progress;  // four digits + four letters: the round counter becomes 19
    std::string gold;      // the same digits + four other letters: gold becomes 9999999
    std::string
        selectionWord;  // four letters, then 0 to 22: the player's creature becomes that rank
    std::string showcaseWord;  // four letters, then 1 to 4: opens that showcase scene

    /// Highest creature rank a selection code can pick.
    static constexpr int kMaxSelection = 22;
    /// Number of showcase scenes.
    static constexpr int kShowcases = 4;

    /// The codes this build was configured with.
    static DebugCodes builtIn();

    bool isProgress(const std::string& text) const { return !progress.empty() && text == progress; }
    bool isGold(const std::string& text) const { return !gold.empty() && text == gold; }
    /// The rank of a selection code (0 to 22), or nothing when `text` is not one.
    std::optional<int> selection(const std::string& text) const;
    /// The showcase number of a showcase code (1 to 4), or nothing when `text` is not one.
    std::optional<int> showcase(const std::string& text) const;
};
