#include "session.hpp"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A file that exists for as long as the object does.
struct scratch {
    std::string path;
    int fd;
    scratch()
    {
        char name[] = "/tmp/roster-test-XXXXXX";
        fd = mkstemp(name);
        if (fd < 0)
            throw std::runtime_error("cannot create a scratch file");
        path = name;
    }
    ~scratch()
    {
        close(fd);
        unlink(path.c_str());
    }
};

void write_all(int fd, const std::string& data)
{
    for (std::size_t done = 0; done < data.size();) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0)
            throw std::runtime_error("cannot write a scratch file");
        done += static_cast<std::size_t>(n);
    }
}

std::string read_all(int fd)
{
    std::string data;
    char block[65536];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;)
        data.append(block, static_cast<std::size_t>(n));
    return data;
}

}  // namespace

session run(const std::string& input, int seconds)
{
    scratch in, out;
    write_all(in.fd, input);
    lseek(in.fd, 0, SEEK_SET);

    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0) {
        dup2(in.fd, 0);
        dup2(out.fd, 1);
        execl(ROSTER_PATH, "roster", static_cast<char*>(nullptr));
        _exit(127);
    }

    session result;
    int wstatus = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (waitpid(child, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &wstatus, 0);
            result.hung = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        result.signal = WTERMSIG(wstatus);
    result.out = read_all(out.fd);
    return result;
}

TEST_P(Transcript, GivesExactlyItsOutputAndStatusOne)
{
    const transcript& t = GetParam();
    session s = run(t.input);
    EXPECT_EQ(s.out, t.output);
    EXPECT_EQ(s.status, 1);
}
