// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// roster.exe started by a Windows parent in ways that only Windows arranges
// (tests/windows/parent.cpp, run under wine): standard input a pipe whose writer also
// writes no bytes at times, which ReadFile passes on as a read of no bytes that is not
// the end; a named pipe read in message mode, whose messages longer than a read come
// with ERROR_MORE_DATA; a named pipe read in byte mode; and the NUL device. Each way the
// session gives the bytes of an ordinary run, ended by choice 5 or by the end of input.
#include "session.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using cases::operator<<;  // names a row in GoogleTest's messages

// A session with a line longer than roster reads at once, written a line at a time: the
// parent makes a message of each line in message mode.
const std::string SESSION = "1 Ann 7 1\n3" + std::string(20000, ' ') + "\n2 7\n3\n";
const std::string SHOWN = text::menu + text::insert + text::menu + "Ann / 7 // 1\n" + text::menu + text::remove +
                          text::menu + text::none + text::menu;

struct parent {
    const char* name;
    const char* way;  // how roster_parent.exe starts roster.exe
    std::string input;
    std::string output;
};

const parent parents[] = {
    {"PipeWithWritesOfNoBytes", "zero", SESSION + "5\n", SHOWN},
    {"PipeWithWritesOfNoBytesToItsEnd", "zero", SESSION, SHOWN + "\n"},
    {"MessageModePipe", "message", SESSION + "5\n", SHOWN},
    {"MessageModePipeToItsEnd", "message", SESSION, SHOWN + "\n"},
    {"ByteModeNamedPipe", "byte", SESSION + "5\n", SHOWN},
    {"ByteModeNamedPipeToItsEnd", "byte", SESSION, SHOWN + "\n"},
    {"NulDevice", "nul", "1 Ann 7 1\n5\n", text::menu + "\n"},
};

class Started : public testing::TestWithParam<parent> {};

TEST_P(Started, ByAWindowsParentGivesTheBytesOfAnOrdinaryRun)
{
    const char* program = windows_parent();
    if (program == nullptr)
        GTEST_SKIP() << "roster_parent.exe, which the Windows build makes beside roster.exe, starts only "
                        "the Windows build (ROSTER_UNDER_TEST)";
    start_as(GetParam().way);
    setup how = expecting(GetParam().output);
    how.program = program;
    const session s = run(GetParam().input, how);
    ASSERT_TRUE(ends(s, 1));
    EXPECT_EQ(s.out, GetParam().output) << unlike_session_hpp();
}

INSTANTIATE_TEST_SUITE_P(Windows, Started, testing::ValuesIn(parents), cases::named<parent>);

}  // namespace
