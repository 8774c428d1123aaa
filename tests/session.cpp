// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
#include "session.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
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
        path = scratchname();
        fd = mkstemp(path.data());
        if (fd < 0)
            throw std::runtime_error("cannot create a scratch file in " + path);
    }
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;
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

using deadline = std::chrono::steady_clock::time_point;

// Milliseconds left until `end`; zero or less once it has passed.
long long left(deadline end)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
}

// Starts roster as `how` says, reading `input` and writing into the pipes `out` and `err`.
pid_t start(int input, const int (&out)[2], const int (&err)[2], const setup& how)
{
    pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0) {
        (void)std::signal(SIGPIPE, SIG_DFL);
        dup2(input, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {input, out[0], out[1], err[0], err[1]})
            close(fd);
        if (how.child != nullptr)
            how.child();
        exec_roster(how.program, how.launcher, how.argument);
    }
    close(out[1]);
    close(err[1]);
    return child;
}

// Reads both pipes into `result` until roster closes them, the time is up, or its
// output grows past `most`; closes the pipes.
void collect(int out, int err, session& result, deadline end, std::size_t most)
{
    std::array<pollfd, 2> streams{pollfd{out, POLLIN, 0}, pollfd{err, POLLIN, 0}};
    std::array<std::string*, 2> sinks{&result.out, &result.err};
    while ((streams[0].fd >= 0 || streams[1].fd >= 0) && left(end) > 0 && !result.flooded) {
        if (poll(streams.data(), streams.size(), static_cast<int>(left(end))) <= 0)
            continue;
        for (std::size_t i = 0; i < streams.size(); ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0)
                continue;
            std::array<char, 65536> block{};
            ssize_t n = read(streams[i].fd, block.data(), block.size());
            if (n > 0) {
                sinks[i]->append(block.data(), static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(streams[i].fd);
                streams[i].fd = -1;
            }
        }
        result.flooded = result.out.size() > most;
    }
    for (const pollfd& p : streams)
        if (p.fd >= 0)
            close(p.fd);
}

// Waits for roster to end, killing it when it floods or outlives `end`; records how it ended.
void reap(pid_t child, session& result, deadline end)
{
    int wstatus = 0;
    if (!awaits(child, result.flooded ? std::chrono::steady_clock::now() : end, wstatus)) {
        kill(child, SIGKILL);
        waitpid(child, &wstatus, 0);
        result.hung = !result.flooded;
    }
    if (WIFEXITED(wstatus))
        result.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus) && !result.hung && !result.flooded)
        result.signal = WTERMSIG(wstatus);
}

// `text` with every CR LF turned into a line feed.
std::string unix_lines(const std::string& text)
{
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n')
            lines += text[i];
    return lines;
}

}  // namespace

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

void exec_roster(const char* program, const char* launcher, const char* argument)
{
    // A null `argument` ends the list of arguments where it stands.
    if (launcher != nullptr)
        execlp(launcher, launcher, program, argument, static_cast<char*>(nullptr));
    else
        execl(program, "roster", argument, static_cast<char*>(nullptr));
    _exit(127);
}

void input_is_a_directory() { dup2(open("/", O_RDONLY), 0); }

void output_to_full_disk() { dup2(open("/dev/full", O_WRONLY), 1); }

bool awaits(pid_t child, deadline end, int& wstatus)
{
    for (;;) {
        const pid_t ended = waitpid(child, &wstatus, WNOHANG);
        if (ended == child)
            return true;
        if (ended < 0 && errno != EINTR)
            return false;
        if (left(end) <= 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string latin_name(std::size_t bytes)
{
    std::string name;
    for (std::size_t i = 0; i < bytes; ++i)
        name += static_cast<char>('a' + i % 26);
    return name;
}

std::string greek_name(std::size_t bytes)
{
    std::string name;
    for (std::size_t i = 0; i < bytes / 2; ++i)
        name += "\xce\x96";  // Ζ
    return bytes % 2 == 0 ? name : name + "a";
}

std::string scratchname()
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/roster-test-XXXXXX";
}

const char* roster_launcher()
{
    const char* launcher = std::getenv("ROSTER_LAUNCHER");
    return launcher != nullptr && *launcher != '\0' ? launcher : nullptr;
}

bool windows(const char* program)
{
    const std::string path = program;
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".exe") == 0;
}

const char* windows_parent()
{
    static std::string parent;
    if (!windows(roster_path()))
        return nullptr;
    const std::string program = roster_path();
    parent = program.substr(0, program.rfind('/') + 1) + "roster_parent.exe";
    return access(parent.c_str(), R_OK) == 0 ? parent.c_str() : nullptr;
}

void start_as(const char* way)
{
    std::string child = std::string("Z:") + roster_path();  // wine's drive Z: is the root
    std::replace(child.begin(), child.end(), '/', '\\');
    setenv("ROSTER_PARENT", way, 1);
    setenv("ROSTER_CHILD", child.c_str(), 1);
}

const char* roster_path()
{
    const char* other = std::getenv("ROSTER_UNDER_TEST");
    return other != nullptr && *other != '\0' ? other : ROSTER_PATH;
}

namespace {

// Opens both ends of a new pipe into `ends`, its reading end first: an unnamed pipe, or
// a named one (a FIFO) when `named` is true, made in a scratch folder that is gone again
// once both ends are open.
void open_pipe(int (&ends)[2], bool named)
{
    if (!named) {
        if (pipe(ends) != 0)
            throw std::runtime_error("cannot make a pipe");
        return;
    }
    std::string folder = scratchname();
    if (mkdtemp(folder.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch folder in " + folder);
    const std::string path = folder + "/input";
    if (mkfifo(path.c_str(), 0600) == 0) {
        ends[0] = open(path.c_str(), O_RDONLY | O_NONBLOCK);  // not waiting for a writer
        ends[1] = open(path.c_str(), O_WRONLY);
    }
    unlink(path.c_str());
    rmdir(folder.c_str());
    if (ends[0] < 0 || ends[1] < 0)
        throw std::runtime_error("cannot make a FIFO in " + folder);
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) & ~O_NONBLOCK);
}

// One run of roster on `input`, as `how` says.
session attempt(const std::string& input, const setup& how)
{
    scratch in;
    int source = in.fd;  // what roster reads: the scratch file, or a pipe
    int piped[2] = {-1, -1};
    const bool written = how.from != source::file;  // written as it is read
    if (written) {
        open_pipe(piped, how.from == source::fifo);
        fcntl(piped[1], F_SETFD, FD_CLOEXEC);  // roster holds no writing end of its input
        source = piped[0];
    } else {
        write_all(in.fd, input);
        lseek(in.fd, 0, SEEK_SET);
    }

    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        throw std::runtime_error("cannot make a pipe");
    const deadline end = std::chrono::steady_clock::now() + std::chrono::seconds(how.seconds);
    // A roster that stops reading early fails the writer of a pipe, not the test.
    const auto previous = written ? std::signal(SIGPIPE, SIG_IGN) : SIG_DFL;
    pid_t child = start(source, out, err, how);
    std::thread writer;
    if (written) {
        close(piped[0]);
        writer = std::thread(feed, piped[1], std::cref(input), false);
    }

    session result;
    collect(out[0], err[0], result, end, how.most);
    reap(child, result, end);
    if (writer.joinable())
        writer.join();
    if (written)
        (void)std::signal(SIGPIPE, previous);
    if (windows(how.program)) {
        result.out = unix_lines(result.out);
        result.err = unix_lines(result.err);
    }
    return result;
}

// Whether a run under a launcher failed for the launcher's own reasons. roster writes
// its menu before it reads anything, and only a failed write keeps it from doing so
// (status 2): a run that wrote nothing at all, with any other end, did not get as far as
// roster's first write. CI has seen wine end so once in about a thousand starts,
// unexplained. And CI has seen wine's loader stopped at its exit, under load, by the
// dynamic linker's own check ("Inconsistency detected by ld.so"), which is no text of
// roster's.
bool launcher_failed(const session& s)
{
    return (s.out.empty() && s.status != 2) || s.err.find("Inconsistency detected by ld.so") != std::string::npos;
}

}  // namespace

session run(const std::string& input, const setup& how)
{
    // A run that failed for the launcher's own reasons is started again, twice at most,
    // and each new start is noted in the test's log with how the failed one ended.
    session result = attempt(input, how);
    for (int again = 0; again < 2 && how.launcher != nullptr && launcher_failed(result); ++again) {
        std::cerr << "note: " << how.launcher << " failed, ending with status " << result.status
                  << (result.hung ? " (killed at the time limit)" : "") << "; standard error \"" << result.err
                  << "\"; started again\n";
        result = attempt(input, how);
    }
    return result;
}

testing::AssertionResult ends(const session& s, int status)
{
    if (s.hung)
        return testing::AssertionFailure() << "still running at the time limit; killed";
    if (s.flooded)
        return testing::AssertionFailure() << "wrote " << s.out.size() << " bytes, more than the case allows; killed";
    if (s.signal != 0)
        return testing::AssertionFailure() << "killed by signal " << s.signal << "; standard error: " << s.err;
    if (s.status != status)
        return testing::AssertionFailure() << "exit status " << s.status << ", expected " << status
                                           << "; standard error: " << s.err;
    if (status == 1 && !s.err.empty())
        return testing::AssertionFailure() << "a normal run wrote to standard error: " << s.err;
    return testing::AssertionSuccess();
}

namespace {

// One of the program's texts as this file names it.
struct named_text {
    const char* name;
    const std::string& text;
};

// What unlike_session_hpp() says, found by three runs of the program.
std::string unlike_session_hpp_found()
{
    const std::string prefix = "tests/session.hpp is not the program's: ";
    const std::string longest = latin_name(longest_name);
    const std::string longer = latin_name(longest_name + 1);
    // The longest name first, with no text of the program's: the session after it holds
    // names on either side of it.
    if (run("1 " + longer + " 7 1\n3\n5\n").out.find(longer + " / 7 // 1\n") != std::string::npos)
        return prefix + "it keeps a name of " + std::to_string(longest_name + 1) + " bytes, longer than longest_name";
    if (run("1 " + longest + " 7 1\n3\n5\n").out.find(longest + " / 7 // 1\n") == std::string::npos)
        return prefix + "it does not keep a name of longest_name, " + std::to_string(longest_name) + " bytes";
    const session s = run("x\n3\n1\n" + longer + "\n\xff\n\x01\n" + longest + "\nx\n7\nx\n1\n2\nx\n9\n3\n2\n7\n3\n5\n");
    const testing::AssertionResult ended = ends(s, 1);
    if (!ended)
        return prefix + "a session that gives every message did not end normally: " + ended.message();
    const std::string control = text::without("0001", text::control);
    const named_text texts[] = {
        {"text::menu", text::menu},
        {"text::name", text::name},
        {"text::number", text::number},
        {"text::average", text::average},
        {"text::remove", text::remove},
        {"text::none", text::none},
        {"text::missing", text::missing},
        {"text::refused_choice", text::refused_choice},
        {"text::refused_number", text::refused_number},
        {"text::refused_average", text::refused_average},
        {"text::refused_not_utf8", text::refused_not_utf8},
        {"text::refused_long_name", text::refused_long_name},
        {"text::without and text::control", control},
    };
    for (const named_text& t : texts)
        if (s.out.find(t.text) == std::string::npos)
            return prefix + "it does not write " + t.name + " (\"" + t.text + "\"); it wrote:\n" + s.out;
    return "";
}

}  // namespace

const std::string& unlike_session_hpp()
{
    static const std::string found = unlike_session_hpp_found();
    return found;
}

// Every test program has the transcript test; only some give it a table.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Transcript);

TEST_P(Transcript, GivesExactlyItsOutputAndStatusOne)
{
    const transcript& t = GetParam();
    session s = run(t.input, expecting(t.output));
    ASSERT_TRUE(ends(s, 1));
    EXPECT_EQ(s.out, t.output) << unlike_session_hpp();
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LineEnds);

namespace {

// `text` with each line feed turned into `end`.
std::string lines_ended_by(const std::string& text, const std::string& end)
{
    std::string lines;
    for (const char c : text)
        lines += c == '\n' ? end : std::string(1, c);
    return lines;
}

// The ways a row runs again: its line ends, and what its standard input is.
struct rerun {
    const char* way;
    const char* end;
    source from;
};

const rerun reruns[] = {
    {"lines ended by CR through a pipe", "\r", source::pipe},
    {"lines ended by CR from a file", "\r", source::file},
    {"lines ended by CR LF through a pipe", "\r\n", source::pipe},
    {"lines ended by CR LF from a file", "\r\n", source::file},
};

}  // namespace

TEST_P(LineEnds, AtCROrCRLFGiveTheBytesOfLineFeeds)
{
    const transcript& t = GetParam();
    for (const rerun& r : reruns) {
        setup how = expecting(t.output);
        how.from = r.from;
        const session s = run(lines_ended_by(t.input, r.end), how);
        ASSERT_TRUE(ends(s, 1)) << r.way;
        EXPECT_EQ(s.out, t.output) << r.way << "\n"
                                   << unlike_session_hpp();
    }
}
