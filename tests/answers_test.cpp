// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// Transcripts of sessions with wrong answers and with the end of input: a refused
// answer is named, its line is dropped and the same question comes again; the end of
// input closes the line and ends the run with status 1. Then trouble: a failed read or
// write is named on standard error with status 2.
#include "session.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using cases::operator<<;  // names a row in GoogleTest's messages

using namespace std::string_literals;  // "...\0..."s keeps the NUL bytes

const std::string& M = text::menu;
const std::string& D = text::remove;
const std::string& NAME = text::name;
const std::string& NUMBER = text::number;
const std::string& AVE = text::average;
const std::string& I = text::insert;

const std::string& BAD_WHOLE = text::refused_number;
const std::string& BAD_AVE = text::refused_average;
const std::string& BAD_CHOICE = text::refused_choice;
const std::string& LONG_NAME = text::refused_long_name;
const std::string& NOT_UTF8 = text::refused_not_utf8;
const std::string END = "\n";
const std::string ZOE = "\xce\x96\xcf\x89\xce\xae";  // a Greek name, three letters in six bytes
// Family emoji, each one character to the eye in 25 bytes, as many as make a name longer
// than the longest.
std::string families()
{
    const std::string family = "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7\xe2\x80\x8d\xf0\x9f\x91\xa6";
    std::string name;
    while (name.size() <= longest_name)
        name += family;
    return name;
}

const std::string& CONTROL = text::control;
const std::string& SPACE = text::space;
const std::string& INVISIBLE = text::invisible;
const std::string& NONCHARACTER = text::noncharacter;
const std::string& GLUE = text::glue;
const std::string& COMBINING = text::combining;
const std::string& HALF = text::half;
using text::after_latin;
using text::beginning;
using text::without;

// A row in which `name` is refused with `refusal`, and Bob, typed on the next line, is
// added instead.
transcript refused(const char* row, const std::string& name, const std::string& refusal)
{
    return {row, "1 " + name + " 7 1\nBob 8 2\n3\n5\n", M + NAME + refusal + I + M + "Bob / 8 // 2\n" + M};
}

// A row in which `name` is added and listed as typed.
transcript kept(const char* row, const std::string& name)
{
    return {row, "1 " + name + " 7 1\n3\n5\n", M + I + M + name + " / 7 // 1\n" + M};
}

const transcript answers[] = {
    // The menu choice.
    {"ChoiceLetters", "x\n5\n", M + BAD_CHOICE + M},
    {"ChoiceRestOfLineDropped", "abc 3 3\n5\n", M + BAD_CHOICE + M},
    {"ChoiceAboveRange", "2147483648\n5\n", M + BAD_CHOICE + M},
    {"ChoiceBelowRange", "-2147483649\n5\n", M + BAD_CHOICE + M},
    {"ChoiceHugeNumber", "99999999999999999999999999\n5\n", M + BAD_CHOICE + M},
    {"ChoiceSignAlone", "-\n5\n", M + BAD_CHOICE + M},
    {"ChoiceNumberThenLetters", "12abc\n5\n", M + BAD_CHOICE + M},
    {"ChoiceThreeThenLetters", "3x\n5\n", M + BAD_CHOICE + M},
    {"ChoiceWithDecimals", "3.0\n5\n", M + BAD_CHOICE + M},
    {"ChoiceWithExponent", "5e0\n5\n", M + BAD_CHOICE + M},
    {"ChoiceTwoSigns", "+-5\n5\n", M + BAD_CHOICE + M},
    {"ChoiceWithCharacterBeforeZero", "3/\n5\n", M + BAD_CHOICE + M},
    {"ChoiceWithCharacterAfterNine", "3:\n5\n", M + BAD_CHOICE + M},
    {"ChoiceWithPlusSign", "+3\n5\n", M + text::none + M},
    {"ChoiceLongestAnswer", std::string(longest_answer - 1, '0') + "3\n5\n", M + text::none + M},
    {"ChoiceLongerThanLongestAnswer", std::string(longest_answer, '0') + "3\n5\n", M + BAD_CHOICE + M},
    {"ChoiceWithNulByte", "3\0\n5\n"s, M + BAD_CHOICE + M},
    {"ChoiceRefusedAfterOneTaken", "3\nx\n5\n", M + text::none + M + BAD_CHOICE + M},
    {"VerticalTabAndFormFeedSeparateAnswers", "1\vAnn\f7\v1\f3\n5\n", M + I + M + "Ann / 7 // 1\n" + M},

    // The name.
    {"NameOneLetterTooLong", "1 " + latin_name(longest_name + 1) + " 7 1\nAnn 7 1\n3\n5\n",
     M + NAME + LONG_NAME + I + M + "Ann / 7 // 1\n" + M},
    refused("NameWithNulInside", "An\0n"s, without("0000", CONTROL)),
    refused("NameOfNulAlone", "\0"s, without("0000", CONTROL)),
    refused("NameWithEscapeSequence", "\x1b[2JAnn", without("001B", CONTROL)),
    refused("NameWithBell", "Ann\a", without("0007", CONTROL)),
    refused("NameWithDelete", "Ann\x7f", without("007F", CONTROL)),
    refused("NameWithC1ControlInUtf8",
            "\xc2\x9b"
            "31mY",
            without("009B", CONTROL)),
    refused("NameWithRawCsiByte",
            "\x9b"
            "31mY",
            NOT_UTF8),
    refused("NameWithRightToLeftOverride", "Ann\xe2\x80\xaex", without("202E", INVISIBLE)),
    refused("NameWithLeftToRightIsolate",
            "\xe2\x81\xa6"
            "Ann",
            without("2066", INVISIBLE)),
    refused("NameWithOverlongSequence", "a\xc0\xaf", NOT_UTF8),
    refused("NameWithEncodedSurrogate", "\xed\xa0\x80", without("D800", HALF)),
    refused("NameWithEncodedLowSurrogateAfterLetters", "Ann\xed\xbf\xbf", without("DFFF", HALF)),
    refused("NameWithLoneContinuationByte", "Ann\x80", NOT_UTF8),
    refused("NameWithSequenceCutShort", "Ann\xe2\x82", NOT_UTF8),
    refused("NameBeyondUnicode", "\xf4\x90\x80\x80", NOT_UTF8),
    refused("NameWithUnitSeparator", "Ann\x1f", without("001F", CONTROL)),
    refused("NameStartingWithContinuationByte", "\xbf\x80", NOT_UTF8),
    refused("NameWithLeadByteF8", "\xf8\x9f\x98\x80", NOT_UTF8),
    refused("NameWithOverlongThreeByteSequence", "\xe0\x9f\xbf", NOT_UTF8),
    refused("NameWithLeadWhereContinuationMustBe", "\xc3\xc3", NOT_UTF8),
    refused("NameWithLoneContinuationByteOfAVisibleCharacter", "Ann\xa1", NOT_UTF8),
    refused("NameWithLoneContinuationByteA0", "Ann\xa0", NOT_UTF8),
    // Characters that are not seen as part of a word: spaces, separators, invisible ones,
    // and the noncharacters that Unicode keeps out of text.
    refused("NameWithNoBreakSpace",
            "Bob\xc2\xa0"
            "Ann",
            without("00A0", SPACE)),
    refused("NameWithIdeographicSpace",
            "Bob\xe3\x80\x80"
            "Ann",
            without("3000", SPACE)),
    refused("NameWithLineSeparator",
            "Bob\xe2\x80\xa8"
            "Ann",
            without("2028", SPACE)),
    refused("NameWithZeroWidthSpace", "Bob\xe2\x80\x8b", without("200B", INVISIBLE)),
    refused("NameWithSoftHyphen", "Bob\xc2\xad", without("00AD", INVISIBLE)),
    refused("NameOfHangulFiller", "\xe3\x85\xa4", without("3164", INVISIBLE)),
    refused("NameWithByteOrderMark",
            "\xef\xbb\xbf"
            "Bob",
            without("FEFF", INVISIBLE)),
    refused("NameWithTagCharacter", "Bob\xf3\xa0\x81\x81", without("E0041", INVISIBLE)),
    refused("NameWithNoncharacterOfTheMiddleRange", "Bob\xef\xb7\x90", without("FDD0", NONCHARACTER)),
    refused("NameWithNoncharacterUFFFF", "Bob\xef\xbf\xbf", without("FFFF", NONCHARACTER)),
    refused("NameWithLastCodePoint", "Bob\xf4\x8f\xbf\xbf", without("10FFFF", NONCHARACTER)),
    {"NameForgingAListingLine",
     "1 Bob\xc2\xa0/\xc2\xa0"
     "99\xc2\xa0//\xc2\xa0"
     "20 7 1.5\nAnn 8 17.5\n3\n5\n",
     M + NAME + without("00A0", SPACE) + I + M + "Ann / 8 // 17.5\n" + M},
    {"NamesWithBytesOfTheC1Range", "1 \xc5\x81ukasz 7 1\n1 \xc5\x9awi\xc4\x85tek 8 2\n3\n5\n",
     M + I + M + I + M + "\xc5\x81ukasz / 7 // 1\n\xc5\x9awi\xc4\x85tek / 8 // 2\n" + M},
    kept("NameOutsideTheBasicPlane", "Ann\xf0\x9f\x98\x80"),
    kept("NameInHebrew", "\xd7\x90\xd7\x91\xd7\x99"),
    kept("NameInArabic", "\xd9\x85\xd8\xad\xd9\x85\xd8\xaf"),
    kept("NameInCyrillic", "\xd0\x90\xd0\xbd\xd0\xbd\xd0\xb0"),
    kept("NameInCyrillicOfThreeLetters", "\xd0\x90\xd0\xbd\xd0\xbd"),
    // The edges of each length of UTF-8 sequence.
    kept("NameInDevanagariFirstThreeByteLead", "\xe0\xa4\x95"),
    kept("NameJustBelowTheSurrogates", "\xed\x9f\xbf"),
    kept("NameOfFirstFourByteCharacter", "\xf0\x90\x80\x80"),
    kept("NameWithLastFourByteLead", "\xf4\x8f\xbf\xbd"),
    kept("NameOfEmojiJoinedByZeroWidthJoiner", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb"),
    kept("NameOfEmojiWithVariationSelector", "\xe2\x9d\xa4\xef\xb8\x8f"),
    kept("NameInArabicWithZeroWidthNonJoiner", "\xd8\xa8\xe2\x80\x8c\xd8\xa8"),
    // Characters that fonts draw blank, and characters that stand for nothing on their own.
    refused("NameForgingAListingLineWithBrailleBlanks",
            "B\xe2\xa0\x80/\xe2\xa0\x80"
            "9\xe2\xa0\x80//\xe2\xa0\x80"
            "2",
            without("2800", INVISIBLE)),
    refused("NameWithNullNotehead", "Ann\xf0\x9d\x85\x99", without("1D159", INVISIBLE)),
    refused("NameOfZeroWidthJoinerAlone", "\xe2\x80\x8d", beginning("200D", GLUE)),
    refused("NameOfZeroWidthNonJoinerAlone", "\xe2\x80\x8c", beginning("200C", GLUE)),
    refused("NameOfVariationSelectorAlone", "\xef\xb8\x8f", beginning("FE0F", GLUE)),
    refused("NameOfSupplementVariationSelectorAlone", "\xf3\xa0\x84\x80", beginning("E0100", GLUE)),
    refused("NameOfCombiningAcutesAlone", "\xcc\x81\xcc\x81\xcc\x81", beginning("0301", COMBINING)),
    refused("NameBeginningWithCombiningMarkForSymbols",
            "\xe2\x83\xa3"
            "1",
            beginning("20E3", COMBINING)),
    refused("NameWithZeroWidthJoinerAfterLatinLetter", "Ann\xe2\x80\x8d", after_latin("200D")),
    refused("NameWithVariationSelectorAfterLatinLetter", "Ann\xef\xb8\x80", after_latin("FE00")),
    refused("NameWithMongolianVowelSeparatorAfterLatinLetter", "Ann\xe1\xa0\x8e", after_latin("180E")),
    refused("NameOfFamilyEmojisLongerThanTheLimit", families(), LONG_NAME),
    refused("NameTypedInLatin1", "Zo\xeb", NOT_UTF8),
    refused("NameLongAndNotUtf8", latin_name(longest_name) + "\xeb", LONG_NAME),
    kept("NameInDevanagariWithZeroWidthJoiner", "\xe0\xa4\x95\xe0\xa5\x8d\xe2\x80\x8d\xe0\xa4\xb7"),
    kept("NameOfKeycapEmoji", "1\xef\xb8\x8f\xe2\x83\xa3"),
    kept("NameWithCombiningAcuteAfterLatinLetter", "Zoe\xcc\x81"),
    {"NamesInUtf8", "1 Jos\xc3\xa9 7 1\n1 " + ZOE + " 8 2\n3\n5\n",
     M + I + M + I + M + "Jos\xc3\xa9 / 7 // 1\n" + ZOE + " / 8 // 2\n" + M},
    kept("NameInUtf8AsLongAsTheLimit", greek_name(longest_name)),
    refused("NameInUtf8WithALetterAcrossTheLimit", greek_name(longest_name - 1) + "\xce\x96", LONG_NAME),
    {"AnswersWithCarriageReturns", "1\r\nAnn\r\n7\r\n17.5\r\n3\r\n5\r\n", M + I + M + "Ann / 7 // 17.5\n" + M},
    {"NameFollowedByMoreWords", "1\nBob Smith\n7 17.5\n3\n5\n",
     M + NAME + NUMBER + BAD_WHOLE + NUMBER + AVE + M + "Bob / 7 // 17.5\n" + M},

    // The student number keeps the name already given.
    {"NumberLetters", "1 Ann x 9 9\n7\n1\n3\n5\n",
     M + NAME + NUMBER + BAD_WHOLE + NUMBER + AVE + M + "Ann / 7 // 1\n" + M},
    {"NumberAboveRange", "1 Ann 2147483648\n2147483647 1\n3\n5\n",
     M + NAME + NUMBER + BAD_WHOLE + NUMBER + AVE + M + "Ann / 2147483647 // 1\n" + M},
    {"NumberThenLetters", "1 Ann 7x\n7 2\n3\n5\n",
     M + NAME + NUMBER + BAD_WHOLE + NUMBER + AVE + M + "Ann / 7 // 2\n" + M},
    {"NumberWithDecimalsGivesNoAverage", "1 Ann 7.5\n7 2\n3\n5\n",
     M + NAME + NUMBER + BAD_WHOLE + NUMBER + AVE + M + "Ann / 7 // 2\n" + M},
    {"NumberWithExponent", "1 Ann 1e5\n7 2\n3\n5\n",
     M + NAME + NUMBER + BAD_WHOLE + NUMBER + AVE + M + "Ann / 7 // 2\n" + M},

    // The average keeps the name and number already given.
    {"AverageLetters", "1 Ann 7 abc\n1.5\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 1.5\n" + M},
    {"AverageOverflow", "1 Ann 7 1e999\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageNegativeOverflow", "1 Ann 7 -1e999\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageBeyondSinglePrecision", "1 Ann 7 3.5e38\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageNan", "1 Ann 7 nan\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageInf", "1 Ann 7 inf\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageDotAlone", "1 Ann 7 .\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageWithDecimalComma", "1 Ann 7 17,5\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageWithUnit", "1 Ann 7 17.5kg\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageTwoPoints", "1 Ann 7 1.5.3\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageHexadecimal", "1 Ann 7 0x1p3\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageExponentWithoutDigits", "1 Ann 7 1e\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageExponentSignAlone", "1 Ann 7 1e+\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageInfinity", "1 Ann 7 infinity\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageExponentThenLetter", "1 Ann 7 1e5x\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageSignAlone", "1 Ann 7 +\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageExponentAlone", "1 Ann 7 e5\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageCapitalExponent", "1 Ann 7 1E5\n3\n5\n", M + I + M + "Ann / 7 // 100000\n" + M},
    {"AverageWithoutWholePart", "1 Ann 7 -.5\n3\n5\n", M + I + M + "Ann / 7 // -0.5\n" + M},
    {"AverageWithoutFraction", "1 Ann 7 +17.\n3\n5\n", M + I + M + "Ann / 7 // 17\n" + M},
    {"AverageUnderflowIsZero", "1 Ann 7 1e-999\n3\n5\n", M + I + M + "Ann / 7 // 0\n" + M},
    {"AverageBelowNormalKeptAsHeld", "1 a 1 1e-40\n1 b 2 1e-45\n1 c 3 1e-46\n1 d 4 1.1754942e-38\n3\n5\n",
     M + I + M + I + M + I + M + I + M + "a / 1 // 9.99995e-41\nb / 2 // 1.4013e-45\nc / 3 // 0\nd / 4 // 1.17549e-38\n" + M},
    {"AverageSubnormalRoundedOnce", "1 Ann 7 3.5032461608120428e-45\n3\n5\n",
     M + I + M + "Ann / 7 // 4.2039e-45\n" + M},
    {"AverageOfThirtyNineDigits", "1 Ann 7 111111111111111111111111111111111111111\n3\n5\n",
     M + I + M + "Ann / 7 // 1.11111e+38\n" + M},
    {"AverageJustAboveSinglePrecision", "1 Ann 7 1e39\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageRoundedDownToLargest", "1 Ann 7 3.4028235e38\n3\n5\n", M + I + M + "Ann / 7 // 3.40282e+38\n" + M},
    {"AverageRoundedUpBeyondLargest", "1 Ann 7 3.4028236e38\n2\n3\n5\n", M + I + BAD_AVE + AVE + M + "Ann / 7 // 2\n" + M},
    {"AverageLargestSinglePrecision", "1 Ann 7 3.4e38\n3\n5\n", M + I + M + "Ann / 7 // 3.4e+38\n" + M},

    // The number to remove.
    {"RemovalLetters", "1 Ann 7 1\n2 x\n7\n3\n5\n", M + I + M + D + BAD_WHOLE + D + M + text::none + M},
    {"RemovalThenLetters", "1 Ann 7 1\n2 7x\n7\n3\n5\n", M + I + M + D + BAD_WHOLE + D + M + text::none + M},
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
    {"EndAfterRefusedAnswer", "x", M + BAD_CHOICE + M + END},
    {"EndAfterLastAverageWithoutLineFeed", "1 Ann 7 17.5", M + I + M + END},
    {"ExitWithoutLineFeed", "5", M},
};

INSTANTIATE_TEST_SUITE_P(Answers, Transcript, testing::ValuesIn(answers), cases::named<transcript>);
INSTANTIATE_TEST_SUITE_P(Answers, LineEnds, testing::ValuesIn(answers), cases::named<transcript>);

// Answers a megabyte long, at every question: each is refused once, as any answer too
// long to be read whole, and the good answers after it are taken. A row's input is
// `before`, a megabyte of `filler`, then `after`, made only when the row runs.
struct megabyte {
    const char* name;
    std::string before;
    char filler;
    std::string after;
    std::string output;
};

class Megabyte : public testing::TestWithParam<megabyte> {};

TEST_P(Megabyte, IsRefusedOnceAndTheAnswersAfterItTaken)
{
    const megabyte& m = GetParam();
    const session s = run(m.before + std::string(std::size_t{1} << 20U, m.filler) + m.after, expecting(m.output));
    ASSERT_TRUE(ends(s, 1));
    EXPECT_EQ(s.out, m.output) << unlike_session_hpp();
}

const std::string ANN = "Ann / 7 // 1\n";
const megabyte megabytes[] = {
    {"ChoiceOfDigits", "", '9', "\n3\n5\n", M + BAD_CHOICE + M + text::none + M},
    {"ChoiceOfLetters", "", 'x', "\n3\n5\n", M + BAD_CHOICE + M + text::none + M},
    {"ChoiceOfNulBytes", "", '\0', "\n3\n5\n", M + BAD_CHOICE + M + text::none + M},
    {"NameOfLetters", "1\n", 'x', "\nAnn 7 1\n3\n5\n", M + NAME + LONG_NAME + I + M + ANN + M},
    {"NameOfBytesNotUtf8", "1\n", '\xff', "\nAnn 7 1\n3\n5\n", M + NAME + LONG_NAME + I + M + ANN + M},
    {"NumberOfDigits", "1 Ann ", '9', "\n7 1\n3\n5\n", M + NAME + NUMBER + BAD_WHOLE + NUMBER + AVE + M + ANN + M},
    {"AverageOfDigits", "1 Ann 7 ", '9', "\n1\n3\n5\n", M + I + BAD_AVE + AVE + M + ANN + M},
    {"AverageOfDecimalDigits", "1 Ann 7 0.", '9', "\n1\n3\n5\n", M + I + BAD_AVE + AVE + M + ANN + M},
    {"RemovalOfDigits", "2 ", '9', "\n7\n3\n5\n", M + D + BAD_WHOLE + D + M + text::none + M},
};

INSTANTIATE_TEST_SUITE_P(Answers, Megabyte, testing::ValuesIn(megabytes), cases::named<megabyte>);

// What a trouble case changes in the child before roster starts.
void output_closed() { close(1); }
void input_closed() { close(0); }
// Standard output a file that takes the menu and not a byte more.
void output_fits_only_the_menu()
{
    std::string name = scratchname();
    const int fd = mkstemp(name.data());
    unlink(name.c_str());
    dup2(fd, 1);
    (void)std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    const rlimit size{text::menu.size(), text::menu.size()};
    setrlimit(RLIMIT_FSIZE, &size);
}
void input_is_a_directory_and_output_fits_only_the_menu()
{
    input_is_a_directory();
    output_fits_only_the_menu();
}

struct trouble {
    const char* name;
    void (*child)();
    std::string input;
    std::string err;  // the whole of standard error
};

class Trouble : public testing::TestWithParam<trouble> {};

TEST_P(Trouble, IsNamedOnStandardErrorWithStatusTwo)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "the child's streams are changed with POSIX calls (/dev/full, closed descriptors, "
                        "file size limits) that the Windows build under a launcher does not see as a Windows console would";
    const trouble& t = GetParam();
    setup how;
    how.child = t.child;
    session s = run(t.input, how);
    EXPECT_TRUE(ends(s, 2));
    EXPECT_EQ(s.err, t.err);
}

// The line roster writes when `stream` failed with the system's `error`.
std::string failed(const char* stream, int error)
{
    return std::string("roster: ") + stream + ": " + std::strerror(error) + "\n";
}

const trouble troubles[] = {
    {"OutputToFullDisk", output_to_full_disk, "1 Ann 7 1\n3\n5\n", failed("standard output", ENOSPC)},
    {"OutputClosed", output_closed, "1 Ann 7 1\n3\n5\n", failed("standard output", EBADF)},
    {"OutputFailsOnlyAtTheLastLineEnd", output_fits_only_the_menu, "", failed("standard output", EFBIG)},
    {"InputIsADirectory", input_is_a_directory, "", failed("standard input", EISDIR)},
    {"InputClosed", input_closed, "", failed("standard input", EBADF)},
    {"FailedReadNamedBeforeTheWriteAfterIt", input_is_a_directory_and_output_fits_only_the_menu, "",
     failed("standard input", EISDIR)},
};

INSTANTIATE_TEST_SUITE_P(Edges, Trouble, testing::ValuesIn(troubles),
                         cases::named<trouble>);

// Standard output a pipe that nobody reads any more.
void output_to_a_pipe_nobody_reads()
{
    int ends[2];
    if (pipe(ends) == 0) {
        close(ends[0]);
        dup2(ends[1], 1);
        close(ends[1]);
    }
}

// Trouble for the Windows build, through pipes and files: named with the system's own
// text for what failed, not with the C runtime's errno text ("Invalid argument").
struct windowstrouble {
    const char* name;
    void (*child)();
    std::string input;
    std::string stream;  // the stream named
};

class WindowsTrouble : public testing::TestWithParam<windowstrouble> {};

TEST_P(WindowsTrouble, IsNamedWithTheSystemsOwnReason)
{
    if (!windows(roster_path()))
        GTEST_SKIP() << "the Windows build's reasons; the POSIX build's are pinned above";
    const windowstrouble& t = GetParam();
    setup how;
    how.child = t.child;
    session s = run(t.input, how);
    EXPECT_TRUE(ends(s, 2));
    const std::string head = "roster: " + t.stream + ": ";
    ASSERT_GT(s.err.size(), head.size() + 1) << s.err;
    EXPECT_EQ(s.err.substr(0, head.size()), head) << s.err;
    EXPECT_EQ(s.err.back(), '\n');
    EXPECT_EQ(s.err.find('\n'), s.err.size() - 1) << "more than one line: " << s.err;
    EXPECT_NE(s.err, head + std::strerror(EINVAL) + "\n");
}

const windowstrouble windowstroubles[] = {
    {"ReaderGone", output_to_a_pipe_nobody_reads, "1 Ann 7 1\n3\n5\n", "standard output"},
    {"InputClosed", input_closed, "", "standard input"},
    {"InputIsADirectory", input_is_a_directory, "", "standard input"},
};

INSTANTIATE_TEST_SUITE_P(Pipes, WindowsTrouble, testing::ValuesIn(windowstroubles),
                         cases::named<windowstrouble>);

// On Windows the byte 0x1A (Ctrl-Z) ends the input, from a file or through a pipe, as
// the console has it; elsewhere it is a byte like any other.
const std::string ctrlz =
    "3\n\x1a"
    "1 Ann 7 1\n3\n5\n";

// Standard input a pipe that holds `ctrlz`, then ends.
void ctrlz_through_a_pipe()
{
    int ends[2];
    if (pipe(ends) == 0) {
        const ssize_t written = write(ends[1], ctrlz.data(), ctrlz.size());  // the pipe holds it all
        (void)written;
        close(ends[1]);
        dup2(ends[0], 0);
        close(ends[0]);
    }
}

struct ctrlzway {
    const char* name;
    void (*child)();  // null: from a file
};

class CtrlZ : public testing::TestWithParam<ctrlzway> {};

TEST_P(CtrlZ, EndsTheInputOnWindows)
{
    if (!windows(roster_path()))
        GTEST_SKIP() << "only the Windows build ends its input at Ctrl-Z";
    const std::string output = M + text::none + M + END;
    setup how = expecting(output);
    how.child = GetParam().child;
    session s = run(ctrlz, how);
    ASSERT_TRUE(ends(s, 1));
    EXPECT_EQ(s.out, output);
}

const ctrlzway ctrlzways[] = {{"FromAFile", nullptr}, {"ThroughAPipe", ctrlz_through_a_pipe}};

INSTANTIATE_TEST_SUITE_P(WindowsInput, CtrlZ, testing::ValuesIn(ctrlzways),
                         cases::named<ctrlzway>);

}  // namespace
