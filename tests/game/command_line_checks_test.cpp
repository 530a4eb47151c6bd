// The checks of the executable's option values: what makes sense passes, the rest says why not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/command_line_checks.h"
#include "tests/support/temp_dir.h"

// Each check returns its complaint as text, and an empty string means the value is accepted. The
// refusals are therefore only compared against being empty, and their wording is free to change.
TEST(CommandLineChecks, SecondsAndCountsTakeOnlyValuesThatMakeSense) {
    for (const char* ok : {"1", "0.5", "300", "1e3", "31536000"})
        EXPECT_EQ(checkSeconds(ok), "") << ok;
    // 1e400 is too large for a double, and 31536001 is one past the largest accepted value, 365
    // days in seconds.
    for (const char* bad : {"", "0", "-1", "-0", "nan", "inf", "-inf", "1e400", "5s", "31536001"})
        EXPECT_NE(checkSeconds(bad), "") << bad;
    for (const char* ok : {"1", "200", "1000"})
        EXPECT_EQ(checkCount(ok, 1000), "") << ok;
    for (const char* bad : {"", "0", "-5", "+3", "2.5", "1001", "1e3", "99999999999999999999"})
        EXPECT_NE(checkCount(bad, 1000), "") << bad;
}

TEST(CommandLineChecks, AnOutputFileNeedsAFolderThatTakesIt) {
    TempDir dir;
    EXPECT_EQ(checkOutputFile(dir.file("rounds.csv")), "");
    std::ofstream(dir.file("old.csv")) << "x";
    EXPECT_EQ(checkOutputFile(dir.file("old.csv")), "");  // replaced at the end of the run
    EXPECT_NE(checkOutputFile(""), "");
    EXPECT_NE(checkOutputFile(dir.file("missing/rounds.csv")), "");
    EXPECT_NE(checkOutputFile(dir.path().string()), "");
    // old.csv is an ordinary file by now, so it cannot be the folder of another file. This line
    // relies on the write above.
    EXPECT_NE(checkOutputFile(dir.file("old.csv") + "/inside.csv"), "");
}
