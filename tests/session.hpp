// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// Runs the built roster program on a given standard input; the texts of its dialogue;
// and the fixture that runs a table of transcripts.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <utility>

// What one run of roster left behind.
struct session {
    std::string out;       // everything written to standard output
    std::string err;       // everything written to standard error
    int status = -1;       // exit status, or -1 when the process did not exit normally
    int signal = 0;        // the signal that ended it, if one did
    bool hung = false;     // true when it had to be killed at the time limit
    bool flooded = false;  // true when it had to be killed for writing too much
};

// The roster under test: the program named by ROSTER_UNDER_TEST when that is set (a
// build by another toolchain), otherwise the one built beside the tests.
const char* roster_path();

// The program that starts the roster under test, named by ROSTER_LAUNCHER (`wine` for
// the Windows build); null when it starts by itself.
const char* roster_launcher();

// True for the Windows build, roster.exe: it ends its lines with CR LF, and the byte
// 0x1A (Ctrl-Z) ends its input, as the Windows console has it.
bool windows(const char* program);

// The Windows program that starts roster.exe as only a Windows parent can
// (tests/windows/parent.cpp), built beside the Windows build under test; null for
// another build, or where it was not built.
const char* windows_parent();

// Makes the runs of `windows_parent()` start the roster under test the way `way` names
// (zero, message, conout or raw).
void start_as(const char* way);

// A template for mkstemp or mkdtemp: roster-test-XXXXXX in the folder that TMPDIR
// names, or in /tmp without it.
std::string scratchname();

// In a child process: becomes `program`, started by `launcher` when that is not null,
// with the one command-line argument `argument` when that is not null. Never returns; a
// program that cannot be started ends the child with status 127.
[[noreturn]] void exec_roster(const char* program, const char* launcher, const char* argument = nullptr);

// Writes `data` into the pipe `fd`, a few bytes at a time with a pause after each when
// `slowly` is true, then closes it; a reader that goes away early ends the writing.
void feed(int fd, const std::string& data, bool slowly);

// In a child process, before roster starts: standard input a folder, which cannot be
// read.
void input_is_a_directory();

// In a child process, before roster starts: standard output /dev/full, where every
// write fails for want of space.
void output_to_full_disk();

// Waits for the child process `child` to end, until `end` at the latest; true, with its
// wait status in `wstatus`, once it has ended.
bool awaits(pid_t child, std::chrono::steady_clock::time_point end, int& wstatus);

// How much more than its case needs a run may write before it is killed.
inline constexpr std::size_t slack = std::size_t{4} << 20;

// What a run's standard input is.
enum class source {
    file,  // a file that holds the whole input
    pipe,  // a pipe, written as it is read
    fifo,  // a named pipe (FIFO), written as it is read
};

// How a run is started and how far it may go.
struct setup {
    int seconds = 10;                          // killed when still running after this long
    std::size_t most = slack;                  // killed once its output grows past this
    void (*child)() = nullptr;                 // changes the child's streams or limits
                                               // just before roster starts in it
    const char* program = roster_path();       // the build to run
    const char* launcher = roster_launcher();  // what starts it, or null
    source from = source::file;                // what standard input is
    const char* argument = nullptr;            // a command-line argument, or none
};

// Runs roster with `input` as its whole standard input. The Windows build's CR LF line
// ends are read as line feeds.
session run(const std::string& input, const setup& how = {});

// A setup for a run whose whole output should be `output`: it may write that and the slack.
inline setup expecting(const std::string& output)
{
    setup how;
    how.most = output.size() + slack;
    return how;
}

// Passes when the run ended by itself with `status`; a normal end (status 1) must
// write nothing to standard error.
testing::AssertionResult ends(const session& s, int status);

// The longest name the roster keeps, in bytes of UTF-8, and the longest answer it reads:
// every row that tests a limit is written from these.
inline constexpr std::size_t longest_name = 19;
inline constexpr std::size_t longest_answer = 255;

// A name of `bytes` Latin letters, a to z and over again.
std::string latin_name(std::size_t bytes);

// A name of `bytes` bytes in Greek letters of two bytes each, and a Latin one last
// where `bytes` is odd.
std::string greek_name(std::size_t bytes);

// The program's own texts, to write expected transcripts with. Inline, so that they are
// ready before any table built from them in a file that includes this one.
namespace text {
inline const std::string banner = "    -------------------* MENU *-------------------\n";  // the menu's first line
inline const std::string choose = " Pleas select a prosses : ";                            // the menu's last line, which asks for a choice
inline const std::string entries =                                                         // the rest of the menu, up to the choice prompt
    "1. Insert student.\n2. Delete student.\n3. Display all student.\n5. Exit.\n\n\n" + choose;
inline const std::string menu = "\n" + banner + entries;  // the menu, from the empty line before it
inline const std::string name = "\n Insert neme :";       // the prompts of an insertion, one by one
inline const std::string number = "\n insert number student :";
inline const std::string average = "\n Insert ave :";
inline const std::string insert = name + number + average;
inline const std::string remove = "Please insert number of student for delete : ";
inline const std::string none = " Do not find any student!";                   // listing an empty roster
inline const std::string missing = "\n The number student is not here!";       // removing a number nobody has
inline const std::string refused_choice = "\n Please choose 1, 2, 3 or 5.\n";  // a choice refused, its line ended
inline const std::string refused_number = "\n Please type a whole number from -2147483648 to 2147483647.\n";
inline const std::string refused_average = "\n Please type a number such as 17.5 for the average.\n";
inline const std::string refused_long_name = "\n Please type a shorter name: at most " + std::to_string(longest_name) +
                                             " Latin letters, fewer accented or non-Latin ones.\n";
// A name's bytes that are not UTF-8: from a pipe or a file, typed at a terminal, and
// the end of a UTF-16 input in the middle of a unit.
inline const std::string refused_not_utf8 = "\n Please type the name in UTF-8: the input holds bytes that are not UTF-8.\n";
inline const std::string refused_not_utf8_typed = "\n Please type the name in UTF-8: the terminal must be set to UTF-8.\n";
inline const std::string refused_cut_utf16 =
    "\n Please type the name in whole characters: the UTF-16 input ends in the middle of one.\n";

// The kinds of character that a name may not hold, as a refusal names them; `keys` is
// U+001B typed at a terminal.
inline const std::string control = "a control character";
inline const std::string keys = "a control character that Esc, the arrow keys and other special keys send";
inline const std::string space = "a space";
inline const std::string invisible = "a character that shows nothing";
inline const std::string noncharacter = "a character that is not text";
inline const std::string glue = "a joiner or variation selector";
inline const std::string combining = "a combining mark";
inline const std::string half = "half of a character";

// The refusal of a name that holds the character U+`code` (four or more hexadecimal
// digits, as refusals write it), of `kind`.
inline std::string without(const std::string& code, const std::string& kind)
{
    return "\n Please type the name without U+" + code + ", " + kind + ".\n";
}

// The refusal of a name that begins with U+`code`, of `kind`.
inline std::string beginning(const std::string& code, const std::string& kind)
{
    return "\n Please do not begin the name with U+" + code + ", " + kind + ".\n";
}

// The refusal of a name in which U+`code` follows a Latin letter.
inline std::string after_latin(const std::string& code)
{
    return "\n Please type the name without U+" + code + " after a Latin letter.\n";
}
}  // namespace text

// What the program under test writes otherwise than this file says: the first of the
// texts above that a session asking every question and giving every message does not
// show, or a longest name other than `longest_name`, named as this file names it; empty
// when they agree. Found once, on the first call: the tests give it where a transcript
// differs, so that a reworded prompt or a new limit is named once, as its cause.
const std::string& unlike_session_hpp();

// The rows of the tables of cases. Every row type has a `name`, which names its rows in
// the tests' names (`cases::named`, for INSTANTIATE_TEST_SUITE_P) and in GoogleTest's
// messages (the `<<` below, which GoogleTest finds for the types of this namespace).
namespace cases {

template <class Row>
auto operator<<(std::ostream& os, const Row& row) -> decltype(os << row.name)
{
    return os << row.name;
}

template <class Row>
std::string named(const testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

// One row of a transcript table: a whole standard input and the exact output it gives.
// Every row's session ends with exit status 1.
struct transcript {
    const char* name;
    std::string input;
    std::string output;
};

}  // namespace cases

using cases::transcript;

// Runs the rows of a table given to INSTANTIATE_TEST_SUITE_P(..., Transcript, ...).
class Transcript : public testing::TestWithParam<transcript> {};

// Runs the rows of a table given to INSTANTIATE_TEST_SUITE_P(..., LineEnds, ...) again
// with each line feed of their input turned into CR, then into CR LF: either ends a
// line as a line feed does, through a pipe and from a file alike.
class LineEnds : public testing::TestWithParam<transcript> {};
