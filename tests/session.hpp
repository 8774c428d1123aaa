// Runs the built roster program on a given standard input, and the texts of its dialogue.
#pragma once

#include <string>

// What one run of roster left behind.
struct session {
    std::string out;    // everything written to standard output
    int status = -1;    // exit status, or -1 when the process did not exit normally
    int signal = 0;     // the signal that ended it, if one did
    bool hung = false;  // true when it had to be killed at the time limit
};

// Runs roster with `input` as its whole standard input; kills it after `seconds`.
session run(const std::string& input, int seconds = 10);

// The program's own texts, to write expected transcripts with.
namespace text {
extern const std::string menu;     // the menu up to the choice prompt
extern const std::string insert;   // the three prompts of an insertion
extern const std::string remove;   // the removal prompt
extern const std::string none;     // the listing of an empty roster
extern const std::string missing;  // the removal of a number nobody has
}
