// roster.exe started by a Windows parent in ways that only Windows arranges
// (tests/windows/parent.cpp, run under wine): standard input a pipe whose writer also
// writes no bytes at times, which ReadFile passes on as a read of no bytes that is not
// the end; and a named pipe read in message mode, whose messages longer than a read come
// with ERROR_MORE_DATA. Either way the session gives the bytes of an ordinary run.
#include "session.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using cases::operator<<;  // names a row in GoogleTest's messages

struct parent {
    const char* name;
    const char* way;  // how roster_parent.exe starts roster.exe
};

const parent parents[] = {
    {"PipeWithWritesOfNoBytes", "zero"},
    {"MessageModePipe", "message"},
};

class Started : public testing::TestWithParam<parent> {};

// A session with a line longer than roster reads at once, written a line at a time: the
// parent makes a message of each line.
TEST_P(Started, ByAWindowsParentGivesTheBytesOfAnOrdinaryRun)
{
    const char* program = windows_parent();
    if (program == nullptr)
        GTEST_SKIP() << "roster_parent.exe, which the Windows build makes beside roster.exe, starts only "
                        "the Windows build (ROSTER_UNDER_TEST)";
    const std::string input = "1 Ann 7 1\n3" + std::string(20000, ' ') + "\n2 7\n3\n5\n";
    const std::string output = text::menu + text::insert + text::menu + "Ann / 7 // 1\n" + text::menu +
                               text::remove + text::menu + text::none + text::menu;
    start_as(GetParam().way);
    setup how = expecting(output);
    how.program = program;
    const session s = run(input, how);
    ASSERT_TRUE(ends(s, 1));
    EXPECT_EQ(s.out, output);
}

INSTANTIATE_TEST_SUITE_P(Windows, Started, testing::ValuesIn(parents), cases::named<parent>);

}  // namespace
