// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// Standard streams left non-blocking, as another process sharing a pipe or a terminal
// may leave them: roster waits for a slow writer of its input and a slow reader of its
// output, and gives exactly the bytes of an ordinary run.
#include "session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using cases::operator<<;  // names a row in GoogleTest's messages

// A session, which of roster's streams is non-blocking, and how slowly the other end
// writes its input or reads its output.
struct slow {
    const char* name;
    int stream;  // 0: standard input, 1: standard output
};

const slow cases[] = {
    {"InputWithASlowWriter", 0},
    {"OutputWithASlowReader", 1},
};

// A session long enough to fill a pipe several times over: 300 students added, listed
// three times, some removed, a wrong answer among them.
std::string longsession()
{
    std::string input;
    for (int i = 0; i < 300; ++i)
        input += "1 Student" + std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i) + ".5\n";
    input += "3\n2 7\n2 9999\nx\n3\n3\n5\n";
    return input;
}

// Reads `fd` to its end, slowly when `slowly` is true, and closes it.
std::string drain(int fd, bool slowly)
{
    std::string out;
    char block[512];
    for (ssize_t n; (n = read(fd, block, sizeof block)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        out.append(block, static_cast<std::size_t>(n));
        if (slowly)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    close(fd);
    return out;
}

// Starts roster reading the pipe `in` and writing the pipe `out`; -1 when it cannot. A
// roster that waits for ever is ended by SIGALRM after a minute.
pid_t start(const int (&in)[2], const int (&out)[2])
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    (void)std::signal(SIGPIPE, SIG_DFL);
    dup2(in[0], 0);
    dup2(out[1], 1);
    for (const int fd : {in[0], in[1], out[0], out[1]})
        close(fd);
    alarm(60);
    exec_roster(roster_path(), roster_launcher());
}

// What a run on non-blocking streams gave: its output, and its wait status.
struct slowrun {
    std::string out;
    int status = -1;
};

// Runs roster on `input` through pipes, with its standard stream `stream` made
// non-blocking, and the other end of that stream slow: a writer that feeds the input a
// few bytes at a time, or a reader that takes the output slowly from the smallest pipe.
slowrun runslowly(const std::string& input, int stream)
{
    slowrun result;
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
        return result;
    (void)fcntl(out[0], F_SETPIPE_SZ, 4096);  // the smallest pipe, filled most often
    const int theirs = stream == 0 ? in[0] : out[1];
    (void)fcntl(theirs, F_SETFL, fcntl(theirs, F_GETFL) | O_NONBLOCK);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);  // a roster that stops early fails the writer, not the test
    const pid_t child = start(in, out);
    close(in[0]);
    close(out[1]);
    std::thread writer(feed, in[1], std::cref(input), stream == 0);
    result.out = drain(out[0], stream == 1);
    writer.join();
    (void)std::signal(SIGPIPE, previous);
    if (child > 0)
        waitpid(child, &result.status, 0);
    return result;
}

class Nonblocking : public testing::TestWithParam<slow> {};

TEST_P(Nonblocking, GivesTheBytesOfAnOrdinaryRun)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "O_NONBLOCK is a POSIX file status flag, which the Windows build does not see";
    const std::string input = longsession();
    const session plain = run(input);
    ASSERT_TRUE(ends(plain, 1));
    const slowrun slow = runslowly(input, GetParam().stream);
    ASSERT_TRUE(WIFEXITED(slow.status)) << "wait status " << slow.status;
    EXPECT_EQ(WEXITSTATUS(slow.status), 1);
    const auto differs = std::mismatch(slow.out.begin(), slow.out.end(), plain.out.begin(), plain.out.end());
    EXPECT_TRUE(slow.out == plain.out) << "wrote " << slow.out.size() << " bytes, not " << plain.out.size()
                                       << "; the first difference at byte " << differs.first - slow.out.begin();
}

INSTANTIATE_TEST_SUITE_P(Streams, Nonblocking, testing::ValuesIn(cases),
                         cases::named<slow>);

}  // namespace
