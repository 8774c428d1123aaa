// Drives roster on a pseudo-terminal, typing each answer only once its prompt is on
// screen: a prompt left in a buffer while the program waits makes the test time out.
#include "session.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Terminal : public testing::Test {
protected:
    int master = -1;
    pid_t child = -1;
    std::string screen;    // everything the program has shown so far
    std::size_t seen = 0;  // how much of `screen` earlier waits have used up

    // Starts roster with a new pseudo-terminal as its standard input, output and error.
    void SetUp() override
    {
        if (windows(roster_path()))
            GTEST_SKIP() << "a pseudo-terminal is POSIX; the Windows build reads the Windows console";
        std::string terminal;
        ASSERT_NO_FATAL_FAILURE(open_terminal(terminal));
        child = fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0)
            start_on(terminal);
    }

    // Opens a new pseudo-terminal, keeping its controlling side in `master`; gives the
    // name of the side the program is to use.
    void open_terminal(std::string& terminal)
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0) << "posix_openpt failed";
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const char* name = ptsname(master);
        ASSERT_NE(name, nullptr);
        terminal = name;
    }

    // In the child: runs roster in a session of its own, with `terminal` as its
    // standard streams.
    [[noreturn]] void start_on(const std::string& terminal) const
    {
        setsid();
        const int fd = open(terminal.c_str(), O_RDWR);
        if (fd < 0)
            _exit(126);
        for (int stream = 0; stream < 3; ++stream)
            dup2(fd, stream);
        close(fd);
        close(master);
        execl(roster_path(), "roster", static_cast<char*>(nullptr));
        _exit(127);
    }

    void TearDown() override
    {
        if (child > 0 && waitpid(child, nullptr, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (master >= 0)
            close(master);
    }

    // Waits up to five seconds for `prompt` to appear after what was seen before.
    bool shows(const std::string& prompt)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            std::size_t at = screen.find(prompt, seen);
            if (at != std::string::npos) {
                seen = at + prompt.size();
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char block[4096];
            ssize_t n = read(master, block, sizeof block);
            if (n <= 0)
                return false;
            screen.append(block, static_cast<std::size_t>(n));
        }
    }

    void type(const std::string& line) const
    {
        ASSERT_EQ(write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
};

const std::string choose = " Pleas select a prosses : ";

// What the screen must show, and then what the user types.
struct step {
    std::string prompt;
    std::string line;
};

const step session[] = {
    {choose, "1\n"},
    {" Insert neme :", "Ann\n"},
    {" insert number student :", "7\n"},
    {" Insert ave :", "17.5\n"},
    {choose, "3\n"},
    {"Ann / 7 // 17.5\r\n", ""},
    {choose, "2\n"},
    {"Please insert number of student for delete : ", "7\n"},
    {choose, "3\n"},
    {" Do not find any student!", ""},
    {choose, "5\n"},
};

TEST_F(Terminal, EveryPromptIsOnScreenBeforeTheProgramWaits)
{
    for (const step& s : session) {
        ASSERT_TRUE(shows(s.prompt)) << "never shown: \"" << s.prompt << "\"; screen so far:\n"
                                     << screen;
        type(s.line);
    }

    int status = 0;
    pid_t ended = 0;
    for (int tries = 0; tries < 500 && (ended = waitpid(child, &status, WNOHANG)) == 0; ++tries)
        usleep(10000);
    ASSERT_EQ(ended, child) << "roster did not exit after choice 5";
    child = -1;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
