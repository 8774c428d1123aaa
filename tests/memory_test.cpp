// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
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
    if (roster_launcher() != nullptr)
        GTEST_SKIP() << "the address-space limit would hold the launcher too, and wine and qemu-user "
                        "reserve far more than any useful limit";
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

// The lowest data limit, a page apart and below 64 MiB, under which the C++ runtime can
// still report memory running out; 0 when not even 64 MiB will do.
rlim_t lowest_coping_limit()
{
    rlim_t low = 0;
    rlim_t high = rlim_t{64} << 20;
    if (!runtime_copes(high))
        return 0;
    while (high - low > 4096) {
        const rlim_t middle = (low + high) / 2 / 4096 * 4096;
        (runtime_copes(middle) ? high : low) = middle;
    }
    return high;
}

// How many runs of a sweep went whole, and how many ran out of memory.
struct tally {
    int wholes = 0;
    int troubles = 0;
};

// Passes when the run `s` gave the bytes of the run `whole` without a limit, or ended
// as trouble for want of memory just before a student's first prompt, with all that
// came before it written. Counts each kind in `counted`.
testing::AssertionResult ran_whole_or_out_of_memory(const session& s, const session& whole, tally& counted)
{
    if (s.status == 1 && !s.hung && !s.flooded) {
        ++counted.wholes;
        if (s.out != whole.out)
            return testing::AssertionFailure() << "ended normally, but did not write what a run without a limit writes";
        return ends(s, 1);
    }
    ++counted.troubles;
    if (const testing::AssertionResult ended = ends(s, 2); !ended)
        return ended;
    if (s.err != "roster: out of memory\n")
        return testing::AssertionFailure() << "standard error: " << s.err;
    if (whole.out.compare(0, s.out.size(), s.out) != 0)
        return testing::AssertionFailure() << "the output is not what the session writes without a limit";
    if (whole.out.compare(s.out.size(), text::name.size(), text::name) != 0)
        return testing::AssertionFailure() << "the output stops before " << whole.out.substr(s.out.size(), 40)
                                           << ", not before a student's first prompt";
    return testing::AssertionSuccess();
}

// A session of `students` students added, listed, one removed and listed again.
std::string session_of(int students)
{
    std::string input;
    for (int i = 1; i <= students; ++i)
        input += "1 s" + std::to_string(i) + " " + std::to_string(i) + " 1.5\n";
    return input + "3\n2 7\n3\n5\n";
}

// True when the session `input` runs whole under the data limit `limit`.
bool runs_whole(const std::string& input, rlim_t limit)
{
    data_limit = limit;
    setup how;
    how.seconds = 60;
    how.child = data_limited;
    return run(input, how).status == 1;
}

// The lowest data limit, a page apart, from `low` (too little) up to `high` (enough),
// under which the session `input` runs whole.
rlim_t least_for(const std::string& input, rlim_t low, rlim_t high)
{
    while (high - low > 4096) {
        const rlim_t middle = (low + high) / 2 / 4096 * 4096;
        (runs_whole(input, middle) ? high : low) = middle;
    }
    return high;
}

// Data limits, from `low` to `high`, both included.
struct span {
    rlim_t low;
    rlim_t high;
};

// Passes when the session `input` runs whole or out of memory, as
// `ran_whole_or_out_of_memory` has it, under every data limit of `limits`, a page apart;
// `whole` is its run without a limit. Counts each kind in `counted`.
testing::AssertionResult sweeps(const std::string& input, const session& whole, span limits, tally& counted)
{
    for (rlim_t limit = limits.low; limit <= limits.high; limit += 4096) {
        data_limit = limit;
        setup how = expecting(whole.out);
        how.seconds = 60;
        how.child = data_limited;
        if (testing::AssertionResult ran = ran_whole_or_out_of_memory(run(input, how), whole, counted); !ran)
            return ran << " (data limit " << limit << ")";
    }
    return testing::AssertionSuccess();
}

// A session whose students need 256 KiB of data beyond `lowest`, the runtime's floor:
// 1,000 students, doubled until they do; `needed` is then the lowest data limit under
// which it runs whole. Empty when 64 MiB will not do.
std::string large_session(rlim_t lowest, rlim_t& needed)
{
    const rlim_t most = rlim_t{64} << 20;
    needed = lowest - 4096;
    for (int students = 1000;; students *= 2) {
        std::string input = session_of(students);
        if (!runs_whole(input, most))
            return "";
        needed = least_for(input, needed, most);
        if (needed >= lowest + (rlim_t{256} << 10))
            return input;
    }
}

// At every data limit under which the C++ runtime can still report memory running
// out, up to what a large session needs, the session runs as it does without a limit,
// or ends as trouble once there is no memory for the student being added: standard
// output holds everything before that student's first prompt, standard error names the
// trouble, and the status is 2. Never an abort or a signal. The limits swept start at
// the lowest the runtime copes with (about 264 KiB with glibc and libstdc++ on amd64),
// which the test finds, and end a few pages past the lowest under which the session
// runs whole; the session is made large enough that its students need 256 KiB more
// than that start, whatever the runtime takes for itself.
TEST(Trouble, MemoryRunningOutAtAnyDataLimitIsNamedWithStatusTwo)
{
#ifdef ROSTER_SANITIZE
    GTEST_SKIP() << "AddressSanitizer maps far more data than any useful limit";
#endif
    if (std::string(roster_path()) != ROSTER_PATH)
        GTEST_SKIP() << "runtime_probe tells of this build's C++ runtime, not of the one that "
                     << roster_path() << " links; its own build's tests sweep it";
    const rlim_t lowest = lowest_coping_limit();
    ASSERT_NE(lowest, 0U) << "runtime_probe cannot report memory running out even with 64 MiB";
    std::cout << "the C++ runtime reports memory running out from a data limit of " << lowest << " bytes\n";

    rlim_t needed = 0;
    const std::string input = large_session(lowest, needed);
    ASSERT_FALSE(input.empty()) << "a session whose students need 256 KiB needs more than 64 MiB";
    std::cout << "the session runs whole from a data limit of " << needed << " bytes\n";

    const session whole = run(input, {60});
    ASSERT_TRUE(ends(whole, 1));
    tally counted;
    ASSERT_TRUE(sweeps(input, whole, {lowest, needed + rlim_t{4} * 4096}, counted));
    EXPECT_GT(counted.troubles, 0) << "memory never ran out: the sweep proved nothing";
    EXPECT_GT(counted.wholes, 0) << "the session never had the memory it needs";
}

}  // namespace
