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

// A session, the output it must give, and the writes it must take.
struct flushes {
    const char* name;
    std::string input;
    std::string output;
    int writes;                 // on standard output
    int status = 1;             // how the run ends
    int errors = 0;             // writes on standard error
    void (*child)() = nullptr;  // changes the child's streams before roster starts
};

inline void PrintTo(const flushes& f, std::ostream* os) { *os << f.name; }

const std::string& M = text::menu;

const std::string& I = text::insert;

// The menu writes three times: its first line end, the banner's line end, and at the read
// of the choice the four entries and the prompt, which wait in the buffer until then. An
// insertion writes once at each of its three reads, each after its prompt. A listing
// writes at each of its line ends. A refused answer's line is one write of its own, at
// its line end. Choice 5 finds nothing left to write. A line on standard error is one
// write, at its end.
const flushes sessions[] = {
    // Four menus (12), two insertions (6), the listing of two (2).
    {"InsertionsAndListing", "1 Ann 7 17.5\n1 Bob 8 18\n3\n5\n", M + I + M + I + M + "Ann / 7 // 17.5\nBob / 8 // 18\n" + M,
     4 * 3 + 2 * 3 + 2},
    // Two menus (6) and the refusal (1).
    {"RefusedAnswer", "x\n5\n", M + text::refused_choice + M, 2 * 3 + 1},
    // The menu (3), then a failed read: its line on standard error.
    {"TroubleLine", "", M, 3, 2, 1, input_is_a_directory},
};

// How many lines of the trace in the file `log` hold `call`; the whole trace in `lines`.
int count(const std::string& log, const char* call, std::string& lines)
{
    std::ifstream trace(log);
    int counted = 0;
    lines.clear();
    for (std::string line; std::getline(trace, line);) {
        lines += line + '\n';
        counted += line.find(call) != std::string::npos ? 1 : 0;
    }
    return counted;
}

class Flush : public testing::TestWithParam<flushes> {};

TEST_P(Flush, OneWriteAtEachLineEndAndAtEachReadWithOutputWaiting)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "strace watches native Linux programs, not one started by wine";
    const flushes& f = GetParam();

    // roster is started through a script that runs it under strace, or ends with 77 when
    // there is no strace. LeakSanitizer cannot work under strace, so a sanitized build
    // runs without it here.
    std::string folder = scratchname();
    ASSERT_NE(mkdtemp(folder.data()), nullptr) << folder;
    const char* const directory = folder.c_str();
    const std::string script = std::string(directory) + "/strace-roster";
    const std::string log = std::string(directory) + "/trace";
    std::ofstream(script) << "#!/bin/sh\ncommand -v strace > /dev/null || exit 77\n"
                          << "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 exec strace -f -qq -e trace=write -o "
                          << quoted(log) << " " << quoted(roster_path()) << "\n";
    chmod(script.c_str(), 0700);
    setup how;
    how.program = script.c_str();
    how.launcher = nullptr;
    how.child = f.child;
    const session s = run(f.input, how);
    std::string lines;
    const int counted = count(log, "write(1,", lines);
    const int errors = count(log, "write(2,", lines);
    (void)std::remove(script.c_str());
    (void)std::remove(log.c_str());
    (void)rmdir(directory);

    if (s.status == 77)
        GTEST_SKIP() << "strace is not installed (Debian: strace)";
    ASSERT_TRUE(ends(s, f.status));
    ASSERT_EQ(s.out, f.output);
    EXPECT_EQ(counted, f.writes) << "the writes:\n"
                                 << lines;
    EXPECT_EQ(errors, f.errors) << "the writes:\n"
                                << lines;
}

INSTANTIATE_TEST_SUITE_P(Sessions, Flush, testing::ValuesIn(sessions),
                         [](const testing::TestParamInfo<flushes>& info) { return std::string(info.param.name); });

}  // namespace
