// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// Seeded random sessions: well-formed ones, with now and then a wrong answer that is
// refused, checked against a small model of the roster (a vector of records in order of
// entry and the listing rules, written independently of the program), and damaged ones
// that must still end by themselves with status 1. Lines end at LF, CR or CR LF.
#include "session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct record {
    std::string name;
    int number;
    std::string average;  // as typed
};

// The listing line of one record: the average printed as C's %g prints a float.
std::string listed(const record& r)
{
    char ave[64];
    const int length = std::snprintf(ave, sizeof ave, "%g", static_cast<double>(std::strtof(r.average.c_str(), nullptr)));
    return r.name + " / " + std::to_string(r.number) + " // " + std::string(ave, static_cast<std::size_t>(length)) + "\n";
}

// A wrong answer, and the refusal that it gets.
struct wrong {
    std::string answer;
    std::string refusal;
};

// Wrong answers to each kind of question.
const wrong choices[] = {{"x", text::refused_choice}, {"3x", text::refused_choice}, {"2147483648", text::refused_choice}, {"-", text::refused_choice}, {"1.5", text::refused_choice}, {"+-1", text::refused_choice}};
const wrong names[] = {{latin_name(longest_name + 1), text::refused_long_name},
                       {"Ann\x01", text::without("0001", text::control)},
                       {"Bob\xc2\xa0", text::without("00A0", text::space)}};
const wrong numbers[] = {{"x7", text::refused_number},
                         {"1e5", text::refused_number},
                         {"99999999999", text::refused_number},
                         {"7.5", text::refused_number},
                         {"--1", text::refused_number}};
const wrong averages[] = {{"abc", text::refused_average},
                          {"1e999", text::refused_average},
                          {"17,5", text::refused_average},
                          {"nan", text::refused_average},
                          {".", text::refused_average}};

// Builds one random session and the output the model expects from it.
struct generator {
    std::mt19937 rng;
    std::vector<record> roster;
    std::string input, output;

    explicit generator(unsigned seed) : rng(seed) {}

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    // A line end: LF, CR or CR LF.
    std::string lineend()
    {
        static const char* const ends[] = {"\n", "\r", "\r\n"};
        return ends[pick(0, 2)];
    }

    // Blanks between answers: a line end, a space, or both with tabs.
    std::string gap()
    {
        static const char* const gaps[] = {" ", "\t", " \n  ", "\r\n\r\n", "\n\n", "\r\r"};
        const int kind = pick(0, 8);
        return kind < 6 ? gaps[kind] : lineend();
    }

    // Answers `right` to the question that `prompt` asks; one time in eight a wrong answer
    // of `wrongs` comes first, with more words after it on its line: it is refused, its
    // line dropped, and the question asked again.
    template <std::size_t count>
    void answer(const std::string& prompt, const wrong (&wrongs)[count], const std::string& right)
    {
        static const char* const rests[] = {"", " 5", "\t1 Ann 7 1", " 3 3 3"};
        output += prompt;
        if (pick(0, 7) == 0) {
            const wrong& w = wrongs[pick(0, static_cast<int>(count) - 1)];
            input += w.answer + rests[pick(0, 3)] + lineend();
            output += w.refusal + prompt;
        }
        input += right + gap();
    }

    std::string name()
    {
        std::string word(static_cast<std::size_t>(pick(1, static_cast<int>(longest_name))), 'a');
        for (char& c : word)
            c = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-."[pick(0, 64)];
        return word;
    }

    int number()
    {
        if (!roster.empty() && pick(0, 9) < 7)
            return roster[static_cast<std::size_t>(pick(0, static_cast<int>(roster.size()) - 1))].number;
        if (pick(0, 9) == 0)
            return pick(-2147483647 - 1, 2147483647);
        return pick(-3, 12);
    }

    std::string average()
    {
        static const char* const forms[] = {"17.5", "18", "16.666666", "1e6", "0.00001", "-2.50",
                                            "1234567", "0", "99.99", "3.14159265", "7e-3", "+12.0625"};
        if (pick(0, 2) == 0)
            return std::to_string(pick(0, 20)) + "." + std::to_string(pick(0, 99));
        return forms[pick(0, 11)];
    }

    void step()
    {
        const auto choose = [&](int choice) { answer(text::menu, choices, std::to_string(choice)); };
        switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            record r{name(), number(), average()};
            choose(1);
            answer(text::name, names, r.name);
            answer(text::number, numbers, std::to_string(r.number));
            answer(text::average, averages, r.average);
            roster.push_back(r);
            break;
        }
        case 4:
        case 5:
        case 6: {
            int no = number();
            choose(2);
            answer(text::remove, numbers, std::to_string(no));
            auto it = std::find_if(roster.begin(), roster.end(), [no](const record& r) { return r.number == no; });
            if (it != roster.end())
                roster.erase(it);
            else if (!roster.empty())
                output += text::missing;
            break;
        }
        case 7:
        case 8:
            choose(3);
            if (roster.empty())
                output += text::none;
            for (const record& r : roster)
                output += listed(r);
            break;
        default: {
            static const int ignored[] = {0, 4, 6, 7, -1, 42, 2147483647};
            choose(ignored[pick(0, 6)]);
        }
        }
    }
};

// A well-formed session of up to 40 steps that ends with choice 5.
generator session_for(unsigned seed)
{
    generator g(seed);
    for (int steps = g.pick(0, 40); steps > 0; --steps)
        g.step();
    g.input += "5\n";
    g.output += text::menu;
    return g;
}

// Damages `input` a few times: bytes changed, bytes inserted, a stretch cut out, or
// everything after a point dropped. Any byte value may appear.
std::string damaged(generator& g, std::string input)
{
    for (int hits = g.pick(1, 4); hits > 0; --hits) {
        auto at = static_cast<std::size_t>(g.pick(0, static_cast<int>(input.size())));
        switch (g.pick(0, 3)) {
        case 0:
            if (at < input.size())
                input[at] = static_cast<char>(g.pick(0, 255));
            break;
        case 1:
            for (int n = g.pick(1, 8); n > 0; --n)
                input.insert(at, 1, static_cast<char>(g.pick(0, 255)));
            break;
        case 2:
            input.erase(at, static_cast<std::size_t>(g.pick(1, 20)));
            break;
        default:
            input.resize(at);
        }
    }
    return input;
}

TEST(RandomSessions, MatchTheModel)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        generator g = session_for(seed);

        session s = run(g.input, expecting(g.output));
        ASSERT_EQ(s.out, g.output) << "seed " << seed << ", input:\n"
                                   << g.input << "\n"
                                   << unlike_session_hpp();
        ASSERT_TRUE(ends(s, 1)) << "seed " << seed;
    }
}

TEST(RandomSessions, DamagedOnesEndByThemselves)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        generator g = session_for(seed);
        std::string input = damaged(g, g.input);

        session s = run(input, {20});
        ASSERT_TRUE(ends(s, 1)) << "seed " << seed;
    }
}

// With another build under test (ROSTER_UNDER_TEST), the damaged sessions must give
// exactly the bytes that the build beside the tests gives: one dialogue, whichever
// compiler and standard library built the program. The Windows build's input ends at
// the first Ctrl-Z, so the build beside the tests is given only what comes before it.
TEST(RandomSessions, DamagedOnesGiveTheSameBytesFromEveryBuild)
{
    if (std::string(roster_path()) == ROSTER_PATH)
        GTEST_SKIP() << "no other build named by ROSTER_UNDER_TEST to compare with";
    for (unsigned seed = 1; seed <= 300; ++seed) {
        generator g = session_for(seed);
        std::string input = damaged(g, g.input);

        setup here;
        here.program = ROSTER_PATH;
        here.launcher = nullptr;
        session expected = run(windows(roster_path()) ? input.substr(0, input.find('\x1a')) : input, here);
        session s = run(input);
        ASSERT_TRUE(ends(s, expected.status)) << "seed " << seed << ", input:\n"
                                              << input;
        ASSERT_EQ(s.out, expected.out) << "seed " << seed << ", input:\n"
                                       << input;
    }
}

}  // namespace
