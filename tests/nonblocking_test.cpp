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

// A session, which of roster's streams is non-blocking, and how slowly the other end
// writes its input or reads its output.
struct slow {
    const char* name;
    int stream;  // 0: standard input, 1: standard output
};

inline void PrintTo(const slow& s, std::ostream* os) { *os << s.name; }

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

// Writes `data` to `fd`, a few bytes at a time with a pause after each when `slowly` is
// true, then closes it.
void feed(int fd, const std::string& data, bool slowly)
{
    for (std::size_t done = 0; done < data.size();) {
        const ssize_t n = write(fd, data.data() + done, slowly ? std::min<std::size_t>(7, data.size() - done) : data.size() - done);
        if (n < 0 && errno != EINTR)
            break;
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
        if (slowly)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    close(fd);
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

class Nonblocking : public testing::TestWithParam<slow> {};

TEST_P(Nonblocking, GivesTheBytesOfAnOrdinaryRun)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "O_NONBLOCK is a POSIX file status flag, which the Windows build does not see";
    const slow& c = GetParam();
    const std::string input = longsession();
    const session plain = run(input);
    ASSERT_TRUE(ends(plain, 1));

    int in[2];
    int out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    (void)fcntl(out[0], F_SETPIPE_SZ, 4096);  // the smallest pipe, filled most often
    const int theirs = c.stream == 0 ? in[0] : out[1];
    ASSERT_EQ(fcntl(theirs, F_SETFL, fcntl(theirs, F_GETFL) | O_NONBLOCK), 0);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);  // a roster that stops early fails the writer, not the test
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)std::signal(SIGPIPE, SIG_DFL);
        dup2(in[0], 0);
        dup2(out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]})
            close(fd);
        alarm(60);  // a roster that waits for ever is ended by the signal
        if (roster_launcher() != nullptr)
            execlp(roster_launcher(), roster_launcher(), roster_path(), static_cast<char*>(nullptr));
        else
            execl(roster_path(), "roster", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    std::thread writer(feed, in[1], std::cref(input), c.stream == 0);
    const std::string output = drain(out[0], c.stream == 1);
    writer.join();
    (void)std::signal(SIGPIPE, previous);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const auto differs = std::mismatch(output.begin(), output.end(), plain.out.begin(), plain.out.end());
    EXPECT_TRUE(output == plain.out) << "wrote " << output.size() << " bytes, not " << plain.out.size()
                                     << "; the first difference at byte " << differs.first - output.begin();
}

INSTANTIATE_TEST_SUITE_P(Streams, Nonblocking, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<slow>& info) { return std::string(info.param.name); });

}  // namespace
