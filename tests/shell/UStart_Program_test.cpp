#include "shell/UStart_Program.h"

#include "framework/Threads.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <signal.h>

namespace {

// A stand-in updater: records its arguments, one per line, and its
// process number, then sleeps as that same process.
String Stand_In(const TempDir& dir, const std::string& name, const std::string& sleepSeconds) {
    dir.write(name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + dir.file("args.txt") + "\"\necho $$ > \"" +
                        dir.file("pid.txt") + "\"\nexec sleep " + sleepSeconds + "\n");
    std::filesystem::permissions(dir.file(name), std::filesystem::perms::owner_all);
    return Utf8ToString(dir.file(name));
}

}  // namespace

TEST(StartProgram, WaitsForAProgramThatEndsAndPassesItsCommandLine) {
    TempDir dir;
    const String program = Stand_In(dir, "updater", "0");
    EXPECT_TRUE(Start_Program(program, u"192.168.2.205 2007 FW NO \"/a b/MASTER/fw.bin\" \"bin\\bank.bin\"", true));
    EXPECT_EQ(dir.read("args.txt"), "192.168.2.205\n2007\nFW\nNO\n/a b/MASTER/fw.bin\nbin\\bank.bin\n");
}

TEST(StartProgram, GivesUpAfterTheLimitAndReportsAProgramThatCannotStart) {
    TempDir dir;
    const String program = Stand_In(dir, "slow", "600");
    const Cardinal t0 = GetTickCount();
    EXPECT_TRUE(Start_Program(program, u"", false, 300));
    EXPECT_GE(GetTickCount() - t0, 300u);
    // It returned while the program still runs, and leaves it running. A
    // busy machine may start the script late: its number is waited for.
    auto written = [&] { return std::filesystem::exists(dir.file("pid.txt")) && dir.read("pid.txt").ends_with('\n'); };
    for (int i = 0; i < 600 && !written(); ++i) Sleep(100);
    const pid_t pid = pid_t(std::stol(dir.read("pid.txt")));
    EXPECT_EQ(::kill(pid, 0), 0);
    ::kill(pid, SIGKILL);

    EXPECT_FALSE(Start_Program(Utf8ToString(dir.file("missing")), u"", false));
}
