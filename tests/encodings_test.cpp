// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// Input that begins with a byte order mark, as Windows tools save text (Notepad's UTF-8
// with its mark, PowerShell's UTF-16LE): read in the encoding the mark names, from a
// file or through a pipe, it gives the bytes of the same session typed in plain UTF-8.
// A mark anywhere else is the invisible character U+FEFF, and broken UTF-16 is never
// taken for text.
#include "session.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <utility>

namespace {

using cases::operator<<;  // names a row in GoogleTest's messages

const std::string& M = text::menu;
const std::string& I = text::insert;
const std::string& NAME = text::name;
const std::string BAD_CHOICE = text::refused_choice;
const std::string END = "\n";

const std::string UTF8MARK = "\xef\xbb\xbf";
const std::string LEMARK = "\xff\xfe";
const std::string BEMARK = "\xfe\xff";

// UTF-16 code units as bytes, big-endian when `big` is true.
std::string units(std::initializer_list<char32_t> list, bool big)
{
    std::string bytes;
    for (const char32_t unit : list) {
        const char high = static_cast<char>(unit >> 8U);
        const char low = static_cast<char>(unit & 0xffU);
        bytes += big ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// `text`, which is UTF-8, in UTF-16, big-endian when `big` is true.
std::string utf16(const std::string& text, bool big)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2
                                                 : lead < 0xf0   ? 3
                                                                 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7fU >> length);
        for (std::size_t k = 1; k < length; ++k)
            code = code << 6U | (static_cast<unsigned char>(text[i + k]) & 0x3fU);
        i += length;
        if (code < 0x10000)
            bytes += units({code}, big);
        else
            bytes += units({0xd800 + ((code - 0x10000) >> 10U), 0xdc00 + ((code - 0x10000) & 0x3ffU)}, big);
    }
    return bytes;
}

// A session with a Polish name, an emoji of a surrogate pair joined to another, and a
// name whose first character, U+011A, has the byte 0x1A (Ctrl-Z on Windows) in it.
const std::string LUKASZ = "\xc5\x81ukasz";
const std::string CODER = "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb";
const std::string EVA = "\xc4\x9ava";
const std::string SESSION = "1 " + LUKASZ + " 7 17.5\r\n1 " + CODER + " 8 1\r\n1 " + EVA + " 9 2\r\n3\r\n2 7\r\n3\r\nx\r\n5\r\n";
const std::string LISTED = CODER + " / 8 // 1\n" + EVA + " / 9 // 2\n";
const std::string OUTPUT = M + I + M + I + M + I + M + LUKASZ + " / 7 // 17.5\n" + LISTED + M + text::remove + M + LISTED +
                           M + BAD_CHOICE + M;

struct marked {
    const char* name;
    std::string input;
    source from;  // what standard input is
};

const marked sessions[] = {
    {"PlainFromAFile", SESSION, source::file},
    {"Utf8FromAFile", UTF8MARK + SESSION, source::file},
    {"Utf8ThroughAPipe", UTF8MARK + SESSION, source::pipe},
    {"Utf16LEFromAFile", LEMARK + utf16(SESSION, false), source::file},
    {"Utf16LEThroughAPipe", LEMARK + utf16(SESSION, false), source::pipe},
    {"Utf16BEFromAFile", BEMARK + utf16(SESSION, true), source::file},
    {"Utf16BEThroughAPipe", BEMARK + utf16(SESSION, true), source::pipe},
};

class Marked : public testing::TestWithParam<marked> {};

TEST_P(Marked, GivesTheBytesOfThePlainSession)
{
    setup how = expecting(OUTPUT);
    how.from = GetParam().from;
    const session s = run(GetParam().input, how);
    ASSERT_TRUE(ends(s, 1));
    EXPECT_EQ(s.out, OUTPUT) << unlike_session_hpp();
}

INSTANTIATE_TEST_SUITE_P(Encodings, Marked, testing::ValuesIn(sessions), cases::named<marked>);

// A seeded random session of 300 students, whose names are drawn from a few scripts,
// characters beyond the Basic Multilingual Plane among them, so that a surrogate pair
// falls on every kind of boundary between reads; with wrong answers, removals, listings
// and CR LF or LF line ends.
std::string random_session(unsigned seed)
{
    static const char* const letters[] = {"a", "Z", "\xc5\x81", "\xce\xa9", "\xd0\x96", "\xd7\x90", "\xe4\xb8\xad",
                                          "\xc4\x9a", "\xf0\x9f\x98\x80", "\xf0\x9d\x90\x80", "\xf0\xa0\x80\x80"};
    std::mt19937 rng(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    std::string input;
    for (int student = 0; student < 300; ++student) {
        std::string name;
        for (int length = pick(1, 4); length > 0; --length)
            name += letters[pick(0, std::size(letters) - 1)];
        const std::string end = pick(0, 1) == 0 ? "\n" : "\r\n";
        input.append("1 ").append(name).append(" ").append(std::to_string(pick(-9, 99)));
        input.append(" ").append(std::to_string(pick(0, 20))).append(".5").append(end);
        if (pick(0, 9) == 0)
            input.append("x").append(name).append(end);
        if (pick(0, 9) == 0)
            input.append("2 ").append(std::to_string(pick(-9, 99))).append(end);
        if (pick(0, 29) == 0)
            input.append("3").append(end);
    }
    return input + "3\n5\n";
}

// Random sessions, marked and in each encoding, give the bytes of the same session in
// plain UTF-8; the seed is named on a failure.
TEST(Marked, RandomSessionsGiveTheBytesOfThePlainSession)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::string input = random_session(seed);
        const session plain = run(input);
        ASSERT_TRUE(ends(plain, 1)) << "seed " << seed;
        for (const std::string& marked : {UTF8MARK + input, LEMARK + utf16(input, false), BEMARK + utf16(input, true)}) {
            const session s = run(marked, expecting(plain.out));
            ASSERT_TRUE(ends(s, 1)) << "seed " << seed << ", mark " << testing::PrintToString(marked.substr(0, 2));
            ASSERT_EQ(s.out, plain.out) << "seed " << seed << ", mark " << testing::PrintToString(marked.substr(0, 2));
        }
    }
}

// A name of a high surrogate alone, which UTF-16 read as it is gives as itself.
const std::string HALF = text::without("D800", text::half);
const std::string ANN = "Ann / 7 // 1\n";

// The first UTF-16 read holds 2,048 units after the mark (the mark and one byte, then
// 4,095 bytes): a character whose surrogate pair begins at the last of them.
const std::string SPLIT = "1" + std::string(2046, ' ') + CODER + " 7 1\n3\n5\n";

const transcript edges[] = {
    {"OnlyAMark", UTF8MARK, M + END},
    {"OnlyAUtf16Mark", LEMARK, M + END},
    {"HalfAMarkIsNoMark", "\xef\xbb\n3\n5\n", M + BAD_CHOICE + M + text::none + M},
    {"ASecondMarkIsACharacter", UTF8MARK + UTF8MARK + "3\n5\n", M + BAD_CHOICE + M},
    {"Utf16LoneHighSurrogate", LEMARK + utf16("1 ", false) + units({0xd800}, false) + utf16(" 7 1\nAnn 7 1\n3\n5\n", false),
     M + NAME + HALF + I + M + ANN + M},
    {"Utf16PairSplitBetweenReads", LEMARK + utf16(SPLIT, false), M + I + M + CODER + " / 7 // 1\n" + M},
};

INSTANTIATE_TEST_SUITE_P(Marks, Transcript, testing::ValuesIn(edges), cases::named<transcript>);

// Sessions that end at the end of their input, without choice 5, in every encoding; a
// UTF-16 input that ends in half of a character gives an answer that is refused.
const transcript endings[] = {
    {"Nothing", "", M + END},
    {"AfterAListing", "1 Ann 7 1\n3\n", M + I + M + ANN + M + END},
    {"InTheMiddleOfAnInsertion", "1 Ann 7", M + I + END},
    {"Utf8Marked", UTF8MARK + "1 Ann 7 1\n3\n", M + I + M + ANN + M + END},
    {"Utf16LE", LEMARK + utf16("1 Ann 7 1\n3\n", false), M + I + M + ANN + M + END},
    {"Utf16BE", BEMARK + utf16("1 Ann 7 1\n3\n", true), M + I + M + ANN + M + END},
    {"Utf16InTheMiddleOfAUnit", LEMARK + utf16("3\n5", false).substr(0, 5), M + text::none + M + BAD_CHOICE + M + END},
    {"Utf16AfterAHighSurrogate", LEMARK + utf16("3\n", false) + units({0xd83d}, false),
     M + text::none + M + BAD_CHOICE + M + END},
    {"Utf16NameInTheMiddleOfAUnit", LEMARK + utf16("1 Ann", false).substr(0, 9),
     M + NAME + text::refused_cut_utf16 + NAME + END},
};

const std::pair<const char*, source> sources[] = {
    {"FromAFile", source::file},
    {"ThroughAPipe", source::pipe},
    {"ThroughAFifo", source::fifo},
};

using ending = std::tuple<transcript, std::pair<const char*, source>>;

class EndOfInput : public testing::TestWithParam<ending> {};

// Every kind of standard input ends the run at its end, with the same bytes; a run still
// going at the time limit is killed and fails.
TEST_P(EndOfInput, EndsTheRunWithStatusOne)
{
    const transcript& t = std::get<0>(GetParam());
    setup how = expecting(t.output);
    how.from = std::get<1>(GetParam()).second;
    const session s = run(t.input, how);
    ASSERT_TRUE(ends(s, 1));
    EXPECT_EQ(s.out, t.output) << unlike_session_hpp();
}

// A row's name: the input's, then where it comes from.
std::string ending_name(const testing::TestParamInfo<ending>& row)
{
    return std::string(std::get<0>(row.param).name) + std::get<1>(row.param).first;
}

INSTANTIATE_TEST_SUITE_P(Encodings, EndOfInput, testing::Combine(testing::ValuesIn(endings), testing::ValuesIn(sources)),
                         ending_name);

}  // namespace
