// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// Drives roster on a pseudo-terminal, typing each answer only once its prompt is on
// screen: a prompt left in a buffer while the program waits makes the test time out.
// Under wine the pseudo-terminal gives roster.exe a Windows console: names typed there
// must be stored and listed as typed.
#include "session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using cases::operator<<;  // names a row in GoogleTest's messages

// `screen` as text: the escape sequences of the console's drawing taken out (a cursor
// moved forward becomes as many spaces), and carriage returns.
std::string text_of(const std::string& screen)
{
    std::string text;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] == '\r')
            continue;
        if (screen[i] != '\x1b' || i + 1 == screen.size() || screen[i + 1] != '[') {
            text += screen[i];
            continue;
        }
        std::size_t end = i + 2;
        while (end < screen.size() && !(screen[end] >= '@' && screen[end] <= '~'))
            ++end;
        if (end < screen.size() && screen[end] == 'C')
            text.append(static_cast<std::size_t>(std::stoi("0" + screen.substr(i + 2, end - i - 2))), ' ');
        i = end;
    }
    return text;
}

// The choice prompt less the spaces at its ends, which a Windows console draws with
// escape sequences of its own rather than as spaces.
const std::string choice_drawn = text::choose.substr(1, text::choose.size() - 2);

// What the screen must show, and then what the user types.
struct step {
    std::string prompt;
    std::string line;
};

class Terminal : public testing::Test {
protected:
    int master = -1;
    pid_t child = -1;
    const char* way = nullptr;  // how roster_parent.exe starts roster.exe; null: roster starts alone
    std::string screen;         // everything the program has shown so far
    std::size_t seen = 0;       // how much of `screen` earlier waits have used up

    // Starts roster, through `launcher` when it is not null, with a new pseudo-terminal
    // as its standard input, output and error; in raw mode when `raw` is true; with its
    // standard output into the pipe `piped` instead when that is not null.
    void start(const char* launcher, bool raw = false, const int* piped = nullptr)
    {
        std::string terminal;
        ASSERT_NO_FATAL_FAILURE(open_terminal(terminal, raw));
        child = fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0)
            start_on(terminal, launcher, piped);
        if (piped != nullptr)
            close(piped[1]);
    }

    // Opens a new pseudo-terminal, in raw mode when `raw` is true, keeping its
    // controlling side in `master`; gives the name of the side the program is to use.
    void open_terminal(std::string& terminal, bool raw)
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0) << "posix_openpt failed";
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const char* name = ptsname(master);
        ASSERT_NE(name, nullptr);
        terminal = name;
        termios mode{};
        ASSERT_EQ(tcgetattr(master, &mode), 0);
        if (raw)
            cfmakeraw(&mode);
        ASSERT_EQ(tcsetattr(master, TCSANOW, &mode), 0);
    }

    // In the child: runs roster in a session of its own, with `terminal` as its
    // standard streams, typed on in UTF-8.
    [[noreturn]] void start_on(const std::string& terminal, const char* launcher, const int* piped) const
    {
        setsid();
        const int fd = open(terminal.c_str(), O_RDWR);
        if (fd < 0)
            _exit(126);
        for (int stream = 0; stream < 3; ++stream)
            dup2(fd, stream);
        close(fd);
        if (piped != nullptr) {
            dup2(piped[1], 1);
            close(piped[0]);
            close(piped[1]);
        }
        close(master);
        setenv("LC_ALL", "C.UTF-8", 1);
        if (way != nullptr)
            start_as(way);
        exec_roster(way != nullptr ? windows_parent() : roster_path(), launcher);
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

    // Waits up to `seconds` for `prompt` to appear after what was seen before; with an
    // empty prompt, until the program closes the terminal.
    bool shows(const std::string& prompt, int seconds = 5)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            std::size_t at = prompt.empty() ? std::string::npos : screen.find(prompt, seen);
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
                return prompt.empty();
            screen.append(block, static_cast<std::size_t>(n));
        }
    }

    // Takes the steps in turn: waits up to `seconds` for each prompt, as `shows` does,
    // then types its line.
    testing::AssertionResult walks(const std::vector<step>& steps, int seconds = 5)
    {
        for (const step& s : steps) {
            if (!shows(s.prompt, seconds))
                return testing::AssertionFailure()
                       << (s.prompt.empty() ? "roster did not end" : "never shown: \"" + s.prompt + "\"")
                       << "; screen so far:\n"
                       << text_of(screen) << "\n"
                       << unlike_session_hpp();
            if (write(master, s.line.data(), s.line.size()) != static_cast<ssize_t>(s.line.size()))
                return testing::AssertionFailure() << "could not type \"" << s.line << "\"";
        }
        return testing::AssertionSuccess();
    }

    void type(const std::string& line) const
    {
        ASSERT_EQ(write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }

    // Runs roster through its launcher on a console in raw mode: types `keys` once the
    // first menu is on screen, and gives in `text` what the console showed once roster has
    // ended with status 1. The console draws the program's output when it gets to it, so
    // nothing is typed in answer to what it shows later. Keys typed before the console is
    // ready are taken raw, as the console takes them.
    void console_session(const std::string& keys, std::string& text)
    {
        ASSERT_NO_FATAL_FAILURE(start(roster_launcher(), true));
        ASSERT_TRUE(shows(choice_drawn, 60)) << "no menu on the console; screen so far:\n"
                                             << screen;
        type(keys);
        ASSERT_TRUE(shows("", 60)) << "roster did not end; screen so far:\n"
                                   << text_of(screen);
        EXPECT_EQ(ends(), 1);
        text = text_of(screen);
    }

    // Runs roster through its launcher on a console in raw mode, with its standard output
    // into a pipe: types `first`, and `rest` once the console has shown the first key;
    // gives in `out` what roster wrote, without carriage returns, once it has ended with
    // status 1.
    void piped_session(const std::string& first, const std::string& rest, std::string& out)
    {
        int piped[2];
        ASSERT_EQ(pipe(piped), 0);
        ASSERT_NO_FATAL_FAILURE(start(roster_launcher(), true, piped));
        type(first);
        ASSERT_TRUE(shows(first.substr(0, 1), 60)) << "the console did not show what was typed";
        type(rest);
        char block[4096];
        for (ssize_t n; (n = read(piped[0], block, sizeof block)) > 0;)
            out.append(block, static_cast<std::size_t>(n));
        close(piped[0]);
        EXPECT_EQ(ends(), 1);
        out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    }

    void start_cooked();
    tcflag_t settled() const;

    // Waits up to `seconds` for roster to close the terminal, then up to five seconds for
    // it to end; its exit status, or -1.
    int endswithin(int seconds)
    {
        (void)shows("", seconds);
        return ends();
    }

    // Waits up to five seconds for roster to end; its exit status, or -1.
    int ends()
    {
        int status = 0;
        if (!awaits(child, std::chrono::steady_clock::now() + std::chrono::seconds(5), status))
            return -1;
        child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

const std::string& choose = text::choose;

const step session[] = {
    {choose, "1\n"},
    {text::name.substr(1), "Ann\n"},
    {text::number.substr(1), "7\n"},
    {text::average.substr(1), "17.5\n"},
    {choose, "3\n"},
    {"Ann / 7 // 17.5\r\n", ""},
    {choose, "2\n"},
    {text::remove, "7\n"},
    {choose, "3\n"},
    {text::none, ""},
    {choose, "5\n"},
};

TEST_F(Terminal, EveryPromptIsOnScreenBeforeTheProgramWaits)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "the Windows build is typed on in a console, below";
    ASSERT_NO_FATAL_FAILURE(start(roster_launcher()));
    for (const step& s : session) {
        ASSERT_TRUE(shows(s.prompt)) << "never shown: \"" << s.prompt << "\"; screen so far:\n"
                                     << screen << "\n"
                                     << unlike_session_hpp();
        type(s.line);
    }
    EXPECT_EQ(ends(), 1) << "roster did not exit with status 1 after choice 5";
}

// Ctrl-D typed at the start of a line on a terminal is the end of input: the program
// ends the line and exits with status 1, as at the end of any input.
TEST_F(Terminal, CtrlDAtTheStartOfALineEndsTheInput)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "the Windows build ends its input at Ctrl-Z, below";
    ASSERT_NO_FATAL_FAILURE(start(roster_launcher()));
    ASSERT_TRUE(walks({{choose, "3\n"}, {choose, "\x04"}, {"", ""}}));
    EXPECT_EQ(ends(), 1);
    EXPECT_EQ(screen.substr(screen.size() - 2), "\r\n") << "the line was not ended";
}

// Ctrl-C on a terminal in its normal mode is no answer: the terminal sends SIGINT, which
// ends roster as it ends any program.
TEST_F(Terminal, CtrlCEndsTheProgramBySigint)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "the Windows build is typed on in a console, below";
    ASSERT_NO_FATAL_FAILURE(start(roster_launcher()));
    ASSERT_TRUE(walks({{choose, "\x03"}}));
    int status = 0;
    ASSERT_TRUE(awaits(child, std::chrono::steady_clock::now() + std::chrono::seconds(5), status)) << "roster did not end";
    child = -1;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "wait status " << status;
}

// How a terminal is set while a session is typed on it.
enum class mode {
    raw,             // as serial consoles, socat and expect-style drivers leave it: Enter sends CR alone
    canonical,       // lines edited by the terminal, Backspace erasing one byte
    canonical_utf8,  // the same with iutf8, Backspace erasing one UTF-8 character
};

// A session typed on a terminal set as `how`.
struct modesession {
    const char* name;
    mode how;
    std::vector<step> steps;
};

// A refusal as a terminal shows it, without the line feeds around it.
std::string shown(const std::string& refusal) { return refusal.substr(1, refusal.size() - 2); }
const std::string erase = "\x7f";                   // Backspace, as the terminal is set for it below
const std::string zoe = "Zo\xc3\xab";               // Zoë, ë in two bytes
const std::string li = "\xe6\x9d\x8e";              // 李, in three bytes
const std::string acute = "\xcc\x81";               // U+0301, a combining acute accent
const std::string ask_name = text::name.substr(1);  // the prompts, without the line feed before them
const std::string ask_number = text::number.substr(1);
const std::string ask_average = text::average.substr(1);

// `first`, then the listing that shows the student `name` with the number 7 and the
// average 1, and choice 5; each line typed ends with `enter`.
std::vector<step> listed(std::vector<step> first, const std::string& name, const std::string& enter)
{
    first.insert(first.end(), {{choose, "3" + enter}, {name + " / 7 // 1", ""}, {choose, "5" + enter}, {"", ""}});
    return first;
}

// `first`, which ends with the name `name` taken, then the number 7 and the average 1
// typed, and the listing.
std::vector<step> added(std::vector<step> first, const std::string& name, const std::string& enter)
{
    first.insert(first.end(), {{ask_number, "7" + enter}, {ask_average, "1" + enter}});
    return listed(std::move(first), name, enter);
}

const modesession modesessions[] = {
    // Enter ends an answer, and a refused answer's line: the refusal comes as soon as the
    // answer ends, the question again with the line, and what is typed next is the next
    // answer.
    {"RawRefusedChoice",
     mode::raw,
     {{choose, "x\r"}, {shown(text::refused_choice), ""}, {choose, "3\r"}, {text::none, ""}, {choose, "5\r"}, {"", ""}}},
    {"RawRefusalBeforeTheRestOfItsLine",
     mode::raw,
     {{choose, "x "}, {shown(text::refused_choice), "y\r"}, {choose, "3\r"}, {text::none, ""}, {choose, "5\r"}, {"", ""}}},
    {"RawRefusedName",
     mode::raw,
     added({{choose, "1\r"}, {ask_name, "Ann\x01\r"}, {"U+0001", ""}, {ask_name, "Bob\r"}}, "Bob", "\r")},
    // In raw mode Ctrl-D and Ctrl-C are characters like any other: refused in a name,
    // and only choice 5 ends the run.
    {"RawCtrlDAndCtrlCAreCharacters",
     mode::raw,
     added({{choose, "1\r"}, {ask_name, "\x04\r"}, {"U+0004", ""}, {ask_name, "\x03\r"}, {"U+0003", ""}, {ask_name, "Bob\r"}},
           "Bob", "\r")},
    // An arrow key typed in a name sends its escape sequence, which the refusal names.
    {"ArrowKeyInAName",
     mode::canonical,
     listed({{choose, "1\n"}, {ask_name, "Ann\x1b[D\n"}, {shown(text::without("001B", text::keys)), ""}, {ask_name, "Ann 7 1\n"}},
            "Ann", "\n")},
    // Backspace after a letter of two bytes erases both with iutf8, one without it.
    {"BackspaceWithIutf8",
     mode::canonical_utf8,
     added({{choose, "1\n"}, {ask_name, zoe + erase + "\n"}}, "Zo", "\n")},
    // With iutf8 it erases a letter of three bytes whole; after a combining mark, the mark
    // alone, which is a character of its own.
    {"BackspaceWithIutf8AfterALetterOfThreeBytes",
     mode::canonical_utf8,
     added({{choose, "1\n"}, {ask_name, "Bo" + li + erase + "b\n"}}, "Bob", "\n")},
    {"BackspaceWithIutf8AfterACombiningMark",
     mode::canonical_utf8,
     added({{choose, "1\n"}, {ask_name, "Jose" + acute + erase + "\n"}}, "Jose", "\n")},
    {"BackspaceWithoutIutf8",
     mode::canonical,
     listed({{choose, "1\n"}, {ask_name, zoe + erase + "\n"}, {shown(text::refused_not_utf8_typed), ""}, {ask_name, "Zo 7 1\n"}},
            "Zo", "\n")},
};

class TerminalMode : public Terminal, public testing::WithParamInterface<modesession> {
protected:
    // Starts roster on a terminal set as `how`; in its normal mode, erasing with `erase`.
    void start_in(mode how)
    {
        ASSERT_NO_FATAL_FAILURE(start(roster_launcher(), how == mode::raw));
        if (how == mode::raw)
            return;
        termios modes{};
        ASSERT_EQ(tcgetattr(master, &modes), 0);
        modes.c_cc[VERASE] = erase[0];
        modes.c_iflag = how == mode::canonical_utf8 ? modes.c_iflag | IUTF8 : modes.c_iflag & ~tcflag_t{IUTF8};
        ASSERT_EQ(tcsetattr(master, TCSANOW, &modes), 0);
    }
};

TEST_P(TerminalMode, GivesTheSessionAsTyped)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "the Windows build is typed on in a console, below";
    ASSERT_NO_FATAL_FAILURE(start_in(GetParam().how));
    ASSERT_TRUE(walks(GetParam().steps));
    EXPECT_EQ(ends(), 1);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalMode, testing::ValuesIn(modesessions), cases::named<modesession>);

// On Linux a terminal in its normal mode holds at most 4,095 bytes of a line, its line
// end aside: a line of that length is read whole, and what is typed beyond it is lost
// before roster can read it (here the choice 5, so the run goes on).
TEST_F(Terminal, HoldsAtMost4095BytesOfALineOnLinux)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "the Windows build is typed on in a console, below";
#ifndef __linux__
    GTEST_SKIP() << "the limit of 4,095 bytes is Linux's; another system's terminal has its own";
#endif
    ASSERT_NO_FATAL_FAILURE(start(roster_launcher()));
    ASSERT_TRUE(walks({{choose, std::string(4094, ' ') + "3\n"},
                       {text::none, std::string(4095, ' ') + "5\n3\n"},
                       {text::none, "5\n"},
                       {"", ""}}));
    EXPECT_EQ(ends(), 1);
}

// A first answer typed at a terminal, which is never a byte order mark.
struct first {
    const char* name;
    std::string line;
};

const first firsts[] = {
    {"Utf8Mark",
     "\xef\xbb\xbf"
     "3\n"},                                         // U+FEFF, then 3
    {"Utf16LEMarkOnALatin1Terminal", "\xff\xfe\n"},  // ÿþ
    {"Utf16BEMarkOnALatin1Terminal",
     "\xfe\xff"
     "3\n"},  // þÿ, then 3
};

class TypedFirst : public Terminal, public testing::WithParamInterface<first> {};

// What is typed first at a terminal is an answer like any other, never taken for a byte
// order mark: it is refused as a choice, and the run goes on as typed.
TEST_P(TypedFirst, IsAnAnswerLikeAnyOther)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "the Windows build is typed on in a console, below";
    ASSERT_NO_FATAL_FAILURE(start(roster_launcher()));
    const std::string refusal = shown(text::refused_choice);
    ASSERT_TRUE(walks({{choose, GetParam().line}, {refusal, ""}, {choose, "3\n"}, {text::none, ""}, {choose, "5\n"}, {"", ""}}));
    EXPECT_EQ(ends(), 1);
}

INSTANTIATE_TEST_SUITE_P(Terminal, TypedFirst, testing::ValuesIn(firsts), cases::named<first>);

// A name typed in a console: kept, or refused with `refusal`.
struct typed {
    const char* row;
    std::string name;
    std::string refusal;  // empty for a name that is kept
};

const typed names[] = {
    {"Polish", "\xc5\x81ukasz", ""},
    {"Cyrillic", "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", ""},
    {"LatinWithDiaeresis", "Zo\xc3\xab", ""},
    {"Hebrew", "\xd7\x90\xd7\x91\xd7\x99", ""},
    {"EmojiOfASurrogatePairJoined", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb", ""},
    {"PolishWithOgonek", "\xc5\x9awi\xc4\x85tek", ""},
    {"ZeroWidthSpace", "Bob\xe2\x80\x8b", shown(text::without("200B", text::invisible))},
};

// The lines of `text` that end as a listing line of average 1 does, without the menu's
// prompt that the first one follows.
std::string listing_in(const std::string& text)
{
    std::string listing;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (line.compare(0, choose.size(), choose) == 0)
            line.erase(0, choose.size());
        if (line.size() > 5 && line.compare(line.size() - 5, 5, " // 1") == 0)
            listing += line + "\n";
    }
    return listing;
}

// Types every name of `names` in the console with its number and average 1, then lists
// them and ends; `expected` is what the listing must be.
std::string session_of(std::string& expected)
{
    std::string keys;
    int number = 0;
    for (const typed& t : names) {
        ++number;
        keys += "1\r" + t.name + "\r";
        std::string kept = t.name;
        if (!t.refusal.empty()) {
            kept = "x" + std::to_string(number);
            keys += kept + "\r";
        }
        keys += std::to_string(number) + "\r1\r";
        expected += kept + " / " + std::to_string(number) + " // 1\n";
    }
    return keys + "3\r5\r";
}

// Why roster cannot be typed on in a Windows console here; null when it can.
const char* no_console()
{
    if (!windows(roster_path()))
        return "only the Windows build reads a Windows console; this build's terminal is tried above";
    if (roster_launcher() == nullptr)
        return "roster.exe needs a launcher such as wine (ROSTER_LAUNCHER) to run here";
    return nullptr;
}

// `listing` as wine's console draws it: a character beyond the Basic Multilingual Plane
// as two replacement characters, one for each half of its surrogate pair.
std::string drawn_by_wine(const std::string& listing)
{
    std::string drawn;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        const bool beyond = static_cast<unsigned char>(listing[i]) >= 0xf0;
        drawn += beyond ? std::string("\xef\xbf\xbd\xef\xbf\xbd") : std::string(1, listing[i]);
        i += beyond ? 3 : 0;
    }
    return drawn;
}

// The rows of `names` whose refusal `text` does not show.
std::string unrefused(const std::string& text)
{
    std::string rows;
    for (const typed& t : names)
        rows += t.refusal.empty() || text.find(t.refusal) != std::string::npos ? "" : std::string(t.row) + " ";
    return rows;
}

// The console shows each name as typed (such as wine's console can draw it; names beyond
// the Basic Multilingual Plane are compared through a pipe below).
TEST_F(Terminal, NamesTypedInAWindowsConsoleAreShownAsTyped)
{
    if (const char* why = no_console())
        GTEST_SKIP() << why;
    std::string expected;
    std::string text;
    ASSERT_NO_FATAL_FAILURE(console_session(session_of(expected), text));
    EXPECT_EQ(listing_in(text), drawn_by_wine(expected)) << "the console showed:\n"
                                                         << text;
    EXPECT_EQ(unrefused(text), "") << "the console showed:\n"
                                   << text;
}

// Why roster.exe cannot be started in a console by roster_parent.exe here; null when it
// can.
const char* no_parent()
{
    if (const char* why = no_console())
        return why;
    if (windows_parent() == nullptr)
        return "roster_parent.exe is not beside roster.exe (the Windows build makes it)";
    return nullptr;
}

// A standard output opened as CONOUT$ for writing alone, which GetConsoleMode cannot
// read, is the console all the same: each name is shown as typed.
TEST_F(Terminal, NamesAreShownAsTypedOnAConsoleOpenedForWritingAlone)
{
    if (const char* why = no_parent())
        GTEST_SKIP() << why;
    way = "conout";
    std::string expected;
    std::string text;
    ASSERT_NO_FATAL_FAILURE(console_session(session_of(expected), text));
    EXPECT_EQ(listing_in(text), drawn_by_wine(expected)) << "the console showed:\n"
                                                         << text;
}

// In a console whose input mode lacks line input, Enter gives CR alone: each answer
// still ends there, and a refused answer's line is dropped up to it, not beyond.
TEST_F(Terminal, AnswersEndAtEnterInAConsoleWithoutLineInput)
{
    if (const char* why = no_parent())
        GTEST_SKIP() << why;
    way = "raw";
    std::string text;
    ASSERT_NO_FATAL_FAILURE(console_session("x y\r1\rAnn\r7\r1\r3\r5\r", text));
    EXPECT_NE(text.find(shown(text::refused_choice)), std::string::npos)
        << "the console showed:\n"
        << text;
    EXPECT_NE(text.find("Ann / 7 // 1\n"), std::string::npos) << "the console showed:\n"
                                                              << text;
}

// A line typed in wine's console longer than roster.exe reads at once (2,729
// characters) is read whole: the choice at its end is answered.
TEST_F(Terminal, ALongLineTypedInWinesConsoleIsReadWhole)
{
    if (const char* why = no_console())
        GTEST_SKIP() << why;
    std::string text;
    ASSERT_NO_FATAL_FAILURE(console_session(std::string(3000, ' ') + "3\r5\r", text));
    EXPECT_NE(text.find(text::none), std::string::npos) << "the console showed:\n"
                                                        << text;
}

// The names typed in the console are stored as typed: listed into a pipe, byte for byte.
TEST_F(Terminal, NamesTypedInAWindowsConsoleAreStoredAsTyped)
{
    if (const char* why = no_console())
        GTEST_SKIP() << why;
    std::string expected;
    const std::string keys = session_of(expected);
    std::string out;
    ASSERT_NO_FATAL_FAILURE(piped_session(keys.substr(0, 2), keys.substr(2), out));
    EXPECT_EQ(listing_in(out), expected) << "roster wrote:\n"
                                         << out;
}

// U+FEFF typed first in the console is a character like any other, never a byte order
// mark: the answer is refused as a choice.
TEST_F(Terminal, AMarkTypedFirstInAWindowsConsoleIsACharacter)
{
    if (const char* why = no_console())
        GTEST_SKIP() << why;
    std::string out;
    ASSERT_NO_FATAL_FAILURE(piped_session(
        "\xef\xbb\xbf"
        "3\r",
        "3\r5\r", out));
    EXPECT_EQ(out, text::menu + text::refused_choice + text::menu + text::none + text::menu);
}

// Ctrl-Z typed in the console ends the input, as choice 5 would, after what came before it.
TEST_F(Terminal, CtrlZTypedInAWindowsConsoleEndsTheInput)
{
    if (const char* why = no_console())
        GTEST_SKIP() << why;
    std::string out;
    ASSERT_NO_FATAL_FAILURE(piped_session("3\r", "\x1a\r1 Ann 7 1\r3\r5\r", out));
    EXPECT_EQ(out, text::menu + text::none + text::menu + "\n");
}

// Ctrl-C typed in the console is not the end of input. A Windows console answers it by
// ending the process its own way (status 0xC000013A), which wine's console does not do
// on a terminal in raw mode, where the key reaches it: it gives the program a read with
// no characters and ends nothing. So here the run must still be going a while after
// Ctrl-C, and end with the choice typed then.
TEST_F(Terminal, CtrlCTypedInAWindowsConsoleIsNotTheEndOfInput)
{
    if (const char* why = no_console())
        GTEST_SKIP() << why;
    start(roster_launcher(), true);
    ASSERT_TRUE(walks({{choice_drawn, "\x03"}}, 60));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "roster ended at Ctrl-C; the console showed:\n"
                                                   << text_of(screen);
    type("5\r");
    EXPECT_EQ(endswithin(60), 1);
}

// Starts roster through its launcher on a terminal in its normal (cooked) mode and waits
// for the first menu and for wine's console to have set the terminal's mode as it needs
// (no line editing by the terminal, no echo), as a user would have it from a shell.
// Wine leaves the terminal's signals on: Ctrl-C and Ctrl-Z are the terminal's.
void Terminal::start_cooked()
{
    ASSERT_NO_FATAL_FAILURE(start(roster_launcher()));
    ASSERT_TRUE(shows(choice_drawn, 60)) << "no menu on the console; screen so far:\n"
                                         << text_of(screen);
    const tcflag_t local = settled();
    ASSERT_EQ(local & ICANON, 0U) << "wine's console left the terminal in canonical mode";
    ASSERT_NE(local & ISIG, 0U) << "wine's console turned the terminal's signals off";
}

// Waits up to a minute for the terminal to leave canonical mode; its local modes then.
tcflag_t Terminal::settled() const
{
    termios mode{};
    for (int tries = 0; tries < 600 && tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) != 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return mode.c_lflag;
}

// On a terminal in its normal mode, Ctrl-C is the terminal's: it sends SIGINT, on which
// wine ends, with status 0, before its console sees the key.
TEST_F(Terminal, CtrlCOnACookedTerminalEndsWine)
{
    if (const char* why = no_console())
        GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(start_cooked());
    type("\x03");
    EXPECT_EQ(endswithin(60), 0) << "the console showed:\n"
                                 << text_of(screen);
}

// On a terminal in its normal mode, Ctrl-Z is the terminal's too, and roster.exe never
// sees it: the input goes on, and what is typed after it is answered. (Here wine runs
// without a shell's job control, which would suspend it, as it suspends any program.)
TEST_F(Terminal, CtrlZOnACookedTerminalDoesNotEndTheInputUnderWine)
{
    if (const char* why = no_console())
        GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(start_cooked());
    type("3\r\x1a\r1\rAnn\r7\r1\r3\r");
    ASSERT_TRUE(walks({{"Ann / 7 // 1", "5\r"}}, 60));
    EXPECT_EQ(endswithin(60), 1) << "the console showed:\n"
                                 << text_of(screen);
}

}  // namespace
