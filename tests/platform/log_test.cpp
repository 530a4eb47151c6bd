// The device log takes lines from several threads at once (simulator rounds; the window's start,
// which makes the engine beside the GL driver's loading): none is lost or torn, in a capture or
// in the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"

using namespace platform;

TEST(Log, LinesWrittenFromManyThreadsAllArriveWhole) {
    constexpr int kThreads = 8;
    constexpr int kLines = 2000;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("log_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + ".log");
    log::setConsoleLevel(LogLevel::Warn);  // the console stays quiet; capture and file see all
    ASSERT_TRUE(log::setFile(file.string()));
    {
        LogCapture capture;
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([t] {
                for (int i = 0; i < kLines; ++i)
                    log::info("thread", "line {} of writer {} ends here", i, t);
            });
        for (std::thread& w : writers)
            w.join();
        ASSERT_EQ(capture.lines().size(), std::size_t(kThreads * kLines));
        for (int t = 0; t < kThreads; ++t)
            EXPECT_EQ(capture.count("line 0 of writer " + std::to_string(t) + " ends here"), 1);
    }
    log::setFile("");  // closes and flushes the file
    log::setConsoleLevel(LogLevel::Info);
    std::ifstream in(file);
    int lines = 0, whole = 0;
    for (std::string line; std::getline(in, line); ++lines)
        if (line.find(" I thread: line ") != std::string::npos && line.size() > 9 &&
            line.compare(line.size() - 9, 9, "ends here") == 0)
            ++whole;
    EXPECT_EQ(lines, kThreads * kLines);
    EXPECT_EQ(whole, kThreads * kLines);
    std::filesystem::remove(file);
}
