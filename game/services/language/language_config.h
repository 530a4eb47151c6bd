#pragma once
// The text table of the screens: one row per text, column 0 the table's version ("1.0"), column 1
// the Chinese text, column 2 the English one. Rows are searched from the first, and the first
// matching row wins (a few English texts name two different Chinese ones).

#include <array>
#include <string_view>

class LanguageConfig {
  public:
    static constexpr std::size_t kRows = 165;
    using Row = std::array<std::string_view, 3>;
    static const std::array<Row, kRows> languageArray;
};
