// Transcripts of sessions with wrong answers and with the end of input: a refused
// answer is named, its line is dropped and the same question comes again; the end of
// input closes the line and ends the run with status 1.
#include "session.hpp"

#include <gtest/gtest.h>

namespace {

const std::string& M = text::menu;
const std::string& D = text::remove;
const std::string& NAME = text::name;
const std::string& NUMBER = text::number;
const std::string& AVE = text::average;
const std::string& I = text::insert;

const std::string BAD_WHOLE = "\n Please type a whole number from -2147483648 to 2147483647.\n";
const std::string BAD_AVE = "\n Please type a number such as 17.5 for the average.\n";
const std::string BAD_NAME = "\n Please type the name as one word of at most 19 characters.\n";
const std::string END = "\n";

const transcript answers[] = {
    // The menu choice.
    {"ChoiceLetters", "x\n5\n", M + BAD_WHOLE + M},
    {"ChoiceRestOfLineDropped", "abc 3 3\n5\n", M + BAD_WHOLE + M},
    {"ChoiceAboveRange", "2147483648\n5\n", M + BAD_WHOLE + M},
    {"ChoiceBelowRange", "-2147483649\n5\n", M + BAD_WHOLE + M},
    {"ChoiceHugeNumber", "99999999999999999999999999\n5\n", M + BAD_WHOLE + M},
    {"ChoiceSignAlone", "-\n5\n", M + BAD_WHOLE + M},
    {"ChoiceNumberThenLetters", "12abc\n5\n", M + M + BAD_WHOLE + M},
    {"ChoiceThreeThenLetters", "3x\n5\n", M + text::none + M + BAD_WHOLE + M},

    // The name.
    {"NameOfTwentyCharacters", "1 abcdefghijklmnopqrst 7 1\nAnn 7 1\n3\n5\n",
     M + NAME + BAD_NAME + I + M + "Ann / 7 // 1\n" + M},
    {"NameOfNineteenCharacters", "1 abcdefghijklmnopqrs 7 1\n3\n5\n",
     M + I + M + "abcdefghijklmnopqrs / 7 // 1\n" + M},
    {"NameFollowedByMoreWords", "1\nBob Smith\n7 17.5\n3\n5\n",
     M + NAME + NUMBER + BAD_WHOLE + NUMBER + AVE + M + "Bob / 7 // 17.5\n" + M},

    // The student number keeps the name already given.
    {"NumberLetters", "1 Ann x 9 9\n7\n1\n3\n5\n",
     M + NAME + NUMBER + BAD_WHOLE + NUMBER + AVE + M + "Ann / 7 // 1\n" + M},
    {"NumberAboveRange", "1 Ann 2147483648\n2147483647 1\n3\n5\n",
     M + NAME + NUMBER + BAD_WHOLE + NUMBER + AVE + M + "Ann / 2147483647 // 1\n" + M},
    {"NumberThenLettersGoToAverage", "1 Ann 7x\n2\n3\n5\n",
     M + NAME + NUMBER + AVE + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},

    // The average keeps the name and number already given.
    {"AverageLetters", "1 Ann 7 abc\n1.5\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 1.5\n" + M},
    {"AverageOverflow", "1 Ann 7 1e999\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageNegativeOverflow", "1 Ann 7 -1e999\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageBeyondSinglePrecision", "1 Ann 7 3.5e38\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageNan", "1 Ann 7 nan\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageInf", "1 Ann 7 inf\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageDotAlone", "1 Ann 7 .\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageUnderflowIsZero", "1 Ann 7 1e-999\n3\n5\n", M + I + M + "Ann / 7 // 0\n" + M},
    {"AverageLargestSinglePrecision", "1 Ann 7 3.4e38\n3\n5\n", M + I + M + "Ann / 7 // 3.4e+38\n" + M},

    // The number to remove.
    {"RemovalLetters", "1 Ann 7 1\n2 x\n7\n3\n5\n", M + I + M + D + BAD_WHOLE + D + M + text::none + M},
    {"RemovalOutOfRangeRemovesNobody", "1 Ann 7 1\n2 -2147483649\n8\n3\n5\n",
     M + I + M + D + BAD_WHOLE + D + text::missing + M + "Ann / 7 // 1\n" + M},

    // The end of input, at every question.
    {"EndAtStart", "", M + END},
    {"EndAfterBlanks", "  \n\t\n", M + END},
    {"EndAtName", "1\n", M + NAME + END},
    {"EndAtNumber", "1 Ann", M + NAME + NUMBER + END},
    {"EndAtAverage", "1 Ann 7\n", M + I + END},
    {"EndAtRemoval", "1 Ann 7 1\n2\n", M + I + M + D + END},
    {"EndAfterListing", "1 Ann 7 1\n3", M + I + M + "Ann / 7 // 1\n" + M + END},
    {"EndAfterRefusedAnswer", "x", M + BAD_WHOLE + M + END},
    {"EndAfterLastAverageWithoutLineFeed", "1 Ann 7 17.5", M + I + M + END},
    {"ExitWithoutLineFeed", "5", M},
};

INSTANTIATE_TEST_SUITE_P(Answers, Transcript, testing::ValuesIn(answers), Transcript::row);

}  // namespace
