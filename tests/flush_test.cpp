// Counts roster's writes to standard output with strace: output goes out at every line
// end and at every read that finds some still waiting, and at no other time.
#include "session.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `text` in single quotes for the shell.
std::string quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TEST(Flush, OneWriteAtEachLineEndAndAtEachReadWithOutputWaiting)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "strace watches native Linux programs, not one started by wine";

    // The menu writes three times: its first line end, the banner's line end, and at the
    // read of the choice the four entries and the prompt, which wait in the buffer until
    // then. An insertion writes once at each of its three reads, each after its prompt.
    // A listing of two students writes at its two line ends. Choice 5 finds nothing
    // left to write. So: four menus (12), two insertions (6), the listing (2).
    const std::string input = "1 Ann 7 17.5\n1 Bob 8 18\n3\n5\n";
    const int writes = 4 * 3 + 2 * 3 + 2;

    // roster is started through a script that runs it under strace, or ends with 77 when
    // there is no strace. LeakSanitizer cannot work under strace, so a sanitized build
    // runs without it here.
    char directory[] = "/tmp/roster-test-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string script = std::string(directory) + "/strace-roster";
    const std::string log = std::string(directory) + "/trace";
    std::ofstream(script) << "#!/bin/sh\ncommand -v strace > /dev/null || exit 77\n"
                          << "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 exec strace -f -qq -e trace=write -o "
                          << quoted(log) << " " << quoted(roster_path()) << "\n";
    chmod(script.c_str(), 0700);
    setup how;
    how.program = script.c_str();
    how.launcher = nullptr;
    const session s = run(input, how);
    std::ifstream trace(log);
    std::string lines;
    int counted = 0;
    for (std::string line; std::getline(trace, line);) {
        lines += line + '\n';
        counted += line.find("write(1,") != std::string::npos ? 1 : 0;
    }
    (void)std::remove(script.c_str());
    (void)std::remove(log.c_str());
    (void)rmdir(directory);

    if (s.status == 77)
        GTEST_SKIP() << "strace is not installed (Debian: strace)";
    ASSERT_TRUE(ends(s, 1));
    const std::string& M = text::menu;
    const std::string& I = text::insert;
    ASSERT_EQ(s.out, M + I + M + I + M + "Ann / 7 // 17.5\nBob / 8 // 18\n" + M);
    EXPECT_EQ(counted, writes) << "the writes:\n"
                               << lines;
}

}  // namespace
