// Memory running out: named on standard error with status 2, never an abort or a
// signal, whatever the limit, with everything written before it delivered.
#include "session.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Limits the child's memory to 32 MiB and throws its output away: a million menus
// are no use to anyone.
void memory_limited()
{
    dup2(open("/dev/null", O_WRONLY), 1);
    const rlimit space{32 << 20, 32 << 20};
    setrlimit(RLIMIT_AS, &space);
}

TEST(Trouble, MemoryRunningOutIsNamedWithStatusTwo)
{
#ifdef ROSTER_SANITIZE
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any useful limit";
#endif
    if (windows(roster_path()))
        GTEST_SKIP() << "a POSIX address-space limit; wine reserves far more than any useful limit";
    std::string input;  // a million students, more than 32 MiB can hold
    for (int i = 0; i < 1000000; ++i)
        input += "1 a 1 1\n";
    setup how;
    how.seconds = 60;  // a million students take a while on a busy machine
    how.child = memory_limited;
    session s = run(input + "5\n", how);
    EXPECT_TRUE(ends(s, 2));
    EXPECT_EQ(s.err, "roster: out of memory\n");
}

// The data limit (RLIMIT_DATA) that `data_limited` sets, in bytes.
rlim_t data_limit = 0;

// Limits the child's data (its heap and the data of every library) to `data_limit`.
void data_limited()
{
    const rlimit data{data_limit, data_limit};
    setrlimit(RLIMIT_DATA, &data);
}

// True when the C++ runtime, as this build links it, can still report memory running
// out under the data limit `limit`, as runtime_probe tells.
bool runtime_copes(rlim_t limit)
{
    data_limit = limit;
    setup how;
    how.program = RUNTIME_PROBE_PATH;
    how.launcher = nullptr;
    how.child = data_limited;
    return run("", how).status == 0;
}

// At every data limit under which the C++ runtime can still report memory running out,
// a large session runs as it does without one, or ends as trouble once there is no
// memory for the student being added: standard output holds everything before that
// student's first prompt, standard error names the trouble, and the status is 2. Never
// an abort or a signal. The limits swept start at the lowest the runtime copes with
// (about 264 KiB with glibc and libstdc++ on amd64) and go on past the session's needs.
TEST(Trouble, MemoryRunningOutAtAnyDataLimitIsNamedWithStatusTwo)
{
#ifdef ROSTER_SANITIZE
    GTEST_SKIP() << "AddressSanitizer maps far more data than any useful limit";
#endif
    if (std::string(roster_path()) != ROSTER_PATH)
        GTEST_SKIP() << "runtime_probe tells of this build's C++ runtime, not of the one that "
                     << roster_path() << " links; its own build's tests sweep it";
    std::string input;
    for (int i = 1; i <= 2000; ++i)
        input += "1 s" + std::to_string(i) + " " + std::to_string(i) + " 1.5\n";
    input += "3\n2 7\n3\n5\n";
    const session whole = run(input, {60});
    ASSERT_TRUE(ends(whole, 1));

    // The lowest limit the runtime copes with, in steps of a page, below 64 MiB.
    rlim_t low = 0;
    rlim_t high = rlim_t{64} << 20;
    ASSERT_TRUE(runtime_copes(high)) << "runtime_probe cannot report memory running out even with 64 MiB";
    while (high - low > 4096) {
        const rlim_t middle = (low + high) / 2 / 4096 * 4096;
        (runtime_copes(middle) ? high : low) = middle;
    }
    std::cout << "the C++ runtime reports memory running out from a data limit of " << high << " bytes\n";
    int troubles = 0;
    int whole_runs = 0;
    for (rlim_t limit = high; limit < high + (rlim_t{320} << 10); limit += 4096) {
        data_limit = limit;
        setup how = expecting(whole.out);
        how.seconds = 60;
        how.child = data_limited;
        const session s = run(input, how);
        if (s.status == 1 && !s.hung && !s.flooded) {
            ++whole_runs;
            ASSERT_TRUE(ends(s, 1)) << "data limit " << limit;
            ASSERT_EQ(s.out, whole.out) << "data limit " << limit;
            continue;
        }
        ++troubles;
        ASSERT_TRUE(ends(s, 2)) << "data limit " << limit;
        ASSERT_EQ(s.err, "roster: out of memory\n") << "data limit " << limit;
        ASSERT_EQ(whole.out.compare(0, s.out.size(), s.out), 0)
            << "data limit " << limit << ": not what the session writes without a limit";
        ASSERT_EQ(whole.out.compare(s.out.size(), text::name.size(), text::name), 0)
            << "data limit " << limit << ": not at a student's first prompt but before: "
            << whole.out.substr(s.out.size(), 40);
    }
    EXPECT_GT(troubles, 0) << "memory never ran out: the sweep proved nothing";
    EXPECT_GT(whole_runs, 0) << "the session never had the memory it needs";
}

}  // namespace
