// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// Watches roster's writes with strace: standard output goes out at every line end and
// at every read that finds some still waiting, and at no other time; once a write to it
// has failed, nothing more is written to it; a line on standard error is one write.
#include "session.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using cases::operator<<;  // names a row in GoogleTest's messages

// `text` in single quotes for the shell.
std::string quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The writes a session makes, each a string of the bytes of one write call.
using writes = std::vector<std::string>;

// The bytes of all `calls`, one after the other.
std::string joined(const writes& calls)
{
    std::string all;
    for (const std::string& call : calls)
        all += call;
    return all;
}

// `first` and then `second`.
writes operator+(writes first, const writes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A session and the writes it must make on standard output and standard error. Standard
// output must receive them all, but when a row's child makes them fail.
struct flushes {
    const char* name;
    std::string input;
    writes output;              // on standard output
    int status = 1;             // how the run ends
    writes errors = {};         // on standard error
    void (*child)() = nullptr;  // changes the child's streams before roster starts
};

// The menu: its empty line, its banner, and the rest at the read of the choice.
const writes menu = {"\n", text::banner, text::entries};
// An insertion: each prompt at the read of its answer.
const writes insertion = {text::name, text::number, text::average};

const flushes sessions[] = {
    {"InsertionsAndListing", "1 Ann 7 17.5\n1 Bob 8 18\n3\n5\n",
     menu + insertion + menu + insertion + menu + writes{"Ann / 7 // 17.5\n", "Bob / 8 // 18\n"} + menu},
    {"RefusedAnswer", "x\n5\n", menu + writes{text::refused_choice} + menu},
    // A listing of nobody ends no line: the menu's empty line ends it.
    {"EndOfInput", "3", menu + writes{text::none + "\n", text::banner, text::entries, "\n"}},
    {"FailedReadEndsTheLineFirst", "", menu + writes{"\n"}, 2, {"roster: standard input: Is a directory\n"}, input_is_a_directory},
    {"NothingMoreAfterAFailedWrite", "1 Ann 7 1\n3\n5\n", {"\n"}, 2, {"roster: standard output: No space left on device\n"}, output_to_full_disk},
};

// What a strace log shows: the calls writing to standard output and to standard error,
// each as the bytes it wrote, and the whole log.
struct trace {
    writes output;
    writes errors;
    std::string lines;
};

// The bytes of the write call on the strace line `line`, as strace -xx writes them, every
// byte as \xHH, from the position `at`.
std::string written(const std::string& line, std::size_t at)
{
    std::string bytes;
    for (std::size_t i = at; i + 3 < line.size() && line.compare(i, 2, "\\x") == 0; i += 4)
        bytes += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
    return bytes;
}

// The writes that the strace log `log` shows.
trace traced(const std::string& log)
{
    const std::string out = "write(1, \"";
    const std::string err = "write(2, \"";
    std::ifstream file(log);
    trace t;
    for (std::string line; std::getline(file, line);) {
        t.lines += line + '\n';
        if (const std::size_t at = line.find(out); at != std::string::npos)
            t.output.push_back(written(line, at + out.size()));
        else if (const std::size_t at2 = line.find(err); at2 != std::string::npos)
            t.errors.push_back(written(line, at2 + err.size()));
    }
    return t;
}

// The command that runs the roster under test, through its launcher if it has one,
// quoted for the shell.
std::string launched()
{
    const char* launcher = roster_launcher();
    return (launcher != nullptr ? quoted(launcher) + " " : std::string()) + quoted(roster_path());
}

class Flush : public testing::TestWithParam<flushes> {};

TEST_P(Flush, MakesExactlyItsWrites)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "strace watches native Linux programs, not one started by wine";
    const flushes& f = GetParam();

    // roster is started through a script that runs it, through its launcher if it has
    // one, under strace, or ends with 77 when there is no strace. LeakSanitizer cannot
    // work under strace, so a sanitized build runs without it here.
    std::string folder = scratchname();
    ASSERT_NE(mkdtemp(folder.data()), nullptr) << folder;
    const char* const directory = folder.c_str();
    const std::string script = std::string(directory) + "/strace-roster";
    const std::string log = std::string(directory) + "/trace";
    std::ofstream(script) << "#!/bin/sh\ncommand -v strace > /dev/null || exit 77\n"
                          << "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 exec strace -f -qq -xx -s 65536 -e trace=write -o "
                          << quoted(log) << " " << launched() << "\n";
    chmod(script.c_str(), 0700);
    setup how;
    how.program = script.c_str();
    how.launcher = nullptr;
    how.child = f.child;
    const session s = run(f.input, how);
    const trace t = traced(log);
    (void)std::remove(script.c_str());
    (void)std::remove(log.c_str());
    (void)rmdir(directory);

    if (s.status == 77)
        GTEST_SKIP() << "strace is not installed (Debian: strace)";
    ASSERT_TRUE(ends(s, f.status));
    if (f.child != output_to_full_disk) {
        EXPECT_EQ(s.out, joined(f.output)) << unlike_session_hpp();
    }
    EXPECT_EQ(t.output, f.output) << "the trace:\n"
                                  << t.lines;
    EXPECT_EQ(t.errors, f.errors) << "the trace:\n"
                                  << t.lines;
}

INSTANTIATE_TEST_SUITE_P(Sessions, Flush, testing::ValuesIn(sessions), cases::named<flushes>);

}  // namespace
