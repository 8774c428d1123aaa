// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// Transcripts of well-formed sessions: each case is the whole standard input and the
// exact standard output it must give. Every session ends with choice 5, status 1.
#include "session.hpp"

#include <gtest/gtest.h>

namespace {

// An expected output reads as the sequence of screens. The menu comes once before each choice is
// read, the final 5 included, so the six choices of IgnoredChoices give six M.
const std::string& M = text::menu;
const std::string& I = text::insert;
// A removal that succeeds writes nothing after its prompt: D + M.
const std::string& D = text::remove;
const std::string& NONE = text::none;
// Expected only while other records remain. In RemoveFromEmptyRoster the 7 is still read as the
// answer, since as a choice it would bring one more M, yet no MISSING follows.
const std::string& MISSING = text::missing;

// Typed answers are not part of the output, so prompts and results follow each other directly. A
// removal takes the earliest match: with Ann 7, Bob 8 and Cy 7, the first "2 7" drops Ann, the
// second Cy, and the third gives MISSING. Cases that add a record after a removal check that it
// still lands at the end. Averages are listed to six significant digits: 16.666666 as 16.6667,
// 1234567 as 1.23457e+06.
const transcript dialogue[] = {
    {"StartAndExit", "5\n", M},
    {"IgnoredChoices", "0\n4\n6\n-1\n99\n5\n", M + M + M + M + M + M},
    {"BlanksBeforeChoice", "\n\n   \t 5\n", M},
    {"EmptyListingThenMenu", "3\n5\n", M + NONE + M},
    {"OneRecord", "1\nAnn\n7\n17.5\n3\n5\n", M + I + M + "Ann / 7 // 17.5\n" + M},
    {"AnswersTypedAheadOnOneLine", "1 Ann 7 17.5\n3\n5\n", M + I + M + "Ann / 7 // 17.5\n" + M},
    {"ChoiceLineAnswersNextPrompt", "3 5\n", M + NONE + M},
    {"OrderOfEntry", "1 Ann 7 17.5\n1 Bob 3 18\n1 Cy 5 12\n3\n5\n",
     M + I + M + I + M + I + M + "Ann / 7 // 17.5\nBob / 3 // 18\nCy / 5 // 12\n" + M},
    {"DuplicateNumbersKeptInOrder", "1 Ann 7 1\n1 Bob 7 2\n3\n5\n",
     M + I + M + I + M + "Ann / 7 // 1\nBob / 7 // 2\n" + M},
    {"NameAsLongAsTheLimit", "1 " + latin_name(longest_name) + " 1 1\n3\n5\n",
     M + I + M + latin_name(longest_name) + " / 1 // 1\n" + M},
    {"NumberFormats",
     "1 a -12 16.666666\n1 b +0 1000000\n1 c 2147483647 0.00001\n1 d -2147483648 -2.50\n"
     "1 e 0042 1234567\n1 f 1 0\n1 g 2 123456\n1 h 3 1e-4\n3\n5\n",
     M + I + M + I + M + I + M + I + M + I + M + I + M + I + M + I + M +
         "a / -12 // 16.6667\nb / 0 // 1e+06\nc / 2147483647 // 1e-05\nd / -2147483648 // -2.5\n"
         "e / 42 // 1.23457e+06\nf / 1 // 0\ng / 2 // 123456\nh / 3 // 0.0001\n" +
         M},
    {"RemoveFromEmptyRoster", "2\n7\n3\n5\n", M + D + M + NONE + M},
    {"RemoveOnlyRecord", "1 Ann 7 1\n2 7\n3\n5\n", M + I + M + D + M + NONE + M},
    {"RemoveFirstOfTwo", "1 Ann 7 1\n1 Bob 8 2\n2 7\n3\n1 Cy 9 3\n3\n5\n",
     M + I + M + I + M + D + M + "Bob / 8 // 2\n" + M + I + M + "Bob / 8 // 2\nCy / 9 // 3\n" + M},
    {"RemoveFirstOfThree", "1 Ann 7 1\n1 Bob 8 2\n1 Cy 9 3\n2 7\n3\n1 Di 4 4\n3\n5\n",
     M + I + M + I + M + I + M + D + M + "Bob / 8 // 2\nCy / 9 // 3\n" + M + I + M +
         "Bob / 8 // 2\nCy / 9 // 3\nDi / 4 // 4\n" + M},
    {"RemoveLast", "1 Ann 7 1\n1 Bob 8 2\n1 Cy 9 3\n2 9\n3\n1 Di 4 4\n3\n5\n",
     M + I + M + I + M + I + M + D + M + "Ann / 7 // 1\nBob / 8 // 2\n" + M + I + M +
         "Ann / 7 // 1\nBob / 8 // 2\nDi / 4 // 4\n" + M},
    {"RemoveMiddle", "1 Ann 7 1\n1 Bob 8 2\n1 Cy 9 3\n2 8\n3\n5\n",
     M + I + M + I + M + I + M + D + M + "Ann / 7 // 1\nCy / 9 // 3\n" + M},
    {"RemoveDuplicatesOneAtATime", "1 Ann 7 1\n1 Bob 8 2\n1 Cy 7 3\n2 7\n3\n2 7\n3\n2 7\n5\n",
     M + I + M + I + M + I + M + D + M + "Bob / 8 // 2\nCy / 7 // 3\n" + M + D + M +
         "Bob / 8 // 2\n" + M + D + MISSING + M},
    {"RemoveMissingNumber", "1 Ann 7 1\n1 Bob 8 2\n2 5\n3\n5\n",
     M + I + M + I + M + D + MISSING + M + "Ann / 7 // 1\nBob / 8 // 2\n" + M},
    {"RemoveEveryoneThenRefill", "1 Ann 7 1\n1 Bob 8 2\n2 8\n2 7\n3\n1 Cy 9 3\n3\n5\n",
     M + I + M + I + M + D + M + D + M + NONE + M + I + M + "Cy / 9 // 3\n" + M},
};

// GoogleTest needs the names given here to be unique within the suite and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Dialogue, Transcript, testing::ValuesIn(dialogue), cases::named<transcript>);
// The same table feeds a second suite, so a new row must hold under both.
INSTANTIATE_TEST_SUITE_P(Dialogue, LineEnds, testing::ValuesIn(dialogue), cases::named<transcript>);

}  // namespace

// The program's texts and longest name, which every test is written from, are those of
// tests/session.hpp.
TEST(Texts, AreThoseOfSessionHpp)
{
    // An empty string means agreement; otherwise the string itself is the failure message.
    EXPECT_TRUE(unlike_session_hpp().empty()) << unlike_session_hpp();
}
