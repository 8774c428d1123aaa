// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// roster: keeps a roster of students (name, student number, average mark) for one
// run, worked through a numbered menu on standard input and output.
//
// The file reads from the roster down:
// - The roster: the records (`stud`), the roster list (`linklist`), what each choice of
//   the menu does with them, and the menu.
// - UTF-8: the one place where text is decoded and encoded, for the names' checks and
//   for the UTF-16 of a Windows console and of files saved as UTF-16.
// - Reading answers: every answer typed goes through one routine, which refuses a wrong
//   one and asks again; what a name, a whole number and an average may be.
// - How the run ends: the end of input, choice 5, and trouble, decided in one place.
// - The standard streams: the program's own buffers under std::cin, std::cout and
//   std::cerr, its one use of the system beyond the standard library.
// - `main`, last, which puts those buffers in place and runs the menu.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <streambuf>
#include <system_error>

// The system's own interfaces, which only the standard streams' section below uses.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

// ---- The roster -------------------------------------------------------------
//
// The students of one run, kept in memory in order of entry, and what the menu's
// choices do with them: add one, list them all, remove one by number.

const std::size_t namefield = 20;  // bytes of a name, its closing zero included

// One student of the roster, a link in the roster's circle.
class stud {
    friend class linklist;

    char name[namefield];  // one word, zero-terminated
    int numstud;           // student number; the key for removal, not necessarily unique
    float ave;             // average mark
    stud* next;            // the record after this one in the circle
};

// The students of this run in order of entry, as a circle of records: `last`
// links back to `first`. Each record is the roster's alone: one it removes is released,
// and those still in it when the run ends live until the process ends. A roster is never
// copied, so that no two hold the same record.
class linklist {
    stud* first;  // the earliest record still here; null when the roster is empty
    stud* last;   // the latest record; null when the roster is empty

public:
    linklist();
    linklist(const linklist&) = delete;
    linklist& operator=(const linklist&) = delete;
    void insert();
    void display() const;
    void del(int no);
};

// What the roster's dialogue uses, and what the later sections use of those after
// them, each defined in its own section below.
namespace {
// Where the answers come from, as a refusal speaks of it.
enum class origin {
    terminal,  // a terminal or a console, typed at
    utf8,      // a pipe or a file, read as UTF-8
    utf16,     // a pipe or a file whose byte order mark says UTF-16
};
template <class Field>
void ask(const char* prompt, bool (*reader)(Field&), Field& field);
bool take_name(char (&name)[namefield]);
bool take_number(int& value);
bool take_average(float& value);
bool take_choice(int& choice);
std::ostream& lineend(std::ostream& out);
void deliver();
[[noreturn]] void endofinput();
[[noreturn]] void trouble(const char* what, const char* why = nullptr);
[[noreturn]] void finish();
const char* why_failed(int stream);
origin answers_origin();
}  // namespace

// Makes an empty roster.
linklist::linklist() : first(nullptr), last(nullptr) {}

// Asks for one student and appends it after the latest one.
void linklist::insert()
{
    stud* curstud = new (std::nothrow) stud;
    if (curstud == nullptr)
        trouble("out of memory");
    ask("\n Insert neme :", take_name, curstud->name);
    ask("\n insert number student :", take_number, curstud->numstud);
    ask("\n Insert ave :", take_average, curstud->ave);

    if (first == nullptr)
        first = curstud;
    else
        last->next = curstud;
    last = curstud;
    last->next = first;
}

namespace {

// The listing's numbers are written with to_chars, which depends on no locale and gives
// the same characters from every standard library, as the stream's default format has
// them.

// Writes `value` as the stream's default format has it: decimal, with a minus sign when
// negative.
void show_number(int value)
{
    char text[16];
    std::cout.write(text, std::to_chars(text, text + sizeof text, value).ptr - text);
}

// Writes `value` widened to double as the stream's default floating-point format has
// it: six significant digits without trailing zeros, the exponent form for magnitudes
// of a million or more and below 0.0001 (1e+06, 1e-05).
void show_average(float value)
{
    char text[32];
    const double wide = value;
    std::cout.write(text, std::to_chars(text, text + sizeof text, wide, std::chars_format::general, 6).ptr - text);
}

}  // namespace

// Writes every student, one line each in order of entry, or says there are none.
void linklist::display() const
{
    if (first == nullptr) {
        std::cout << " Do not find any student!";
        return;
    }
    const stud* curstud = first;
    do {
        std::cout << curstud->name << " / ";
        show_number(curstud->numstud);
        std::cout << " // ";
        show_average(curstud->ave);
        std::cout << lineend;
        curstud = curstud->next;
    } while (curstud != first);
}

// Removes the earliest student numbered `no`, or says that there is none; an
// empty roster is left as it is without a word.
void linklist::del(int no)
{
    if (first == nullptr)
        return;
    stud* curstud = first;
    stud* temp = last;  // the record before `curstud` in the circle
    while (curstud->numstud != no) {
        if (curstud == last) {
            std::cout << "\n The number student is not here!";
            return;
        }
        temp = curstud;
        curstud = curstud->next;
    }

    if (curstud == first) {
        if (curstud == last) {
            first = nullptr;
            last = nullptr;
        } else {
            first = curstud->next;
            last->next = first;
        }
    } else if (curstud == last) {
        last = temp;
        last->next = first;
    } else {
        temp->next = curstud->next;
    }
    delete curstud;
}

namespace {

// Writes the menu and returns the choice typed: a whole number, though perhaps not
// one that the menu offers.
int menu()
{
    int select;
    do {
        std::cout << lineend;
        std::cout << "    -------------------* MENU *-------------------" << lineend;
        std::cout << "1. Insert student.\n"
                     "2. Delete student.\n"
                     "3. Display all student.\n"
                     "5. Exit.\n"
                     "\n\n Pleas select a prosses : ";
    } while (!take_choice(select));
    return select;
}

// ---- UTF-8 ------------------------------------------------------------------
//
// The dialogue's text is UTF-8 from end to end. Every conversion of it goes through this
// block: to code points for a name's checks, and from and to the UTF-16 of a Windows
// console and of files saved as UTF-16.

// What utf8_to_code gives for bytes that are not UTF-8, and for bytes that end in the
// middle of a character; both lie above every code point.
const char32_t malformed = 0x110000;
const char32_t cut_short = 0x110001;

// Decodes the UTF-8 character at `p` and moves `p` past it. Gives `cut_short` when the
// bytes end before the character does, and `malformed` for a sequence broken off by
// another byte, one longer than it needs to be, or a value above U+10FFFF. A surrogate,
// which is no character, is given as itself for a name to refuse: half of a character
// that a Windows console read without its other half comes so.
char32_t utf8_to_code(const char*& p, const char* end)
{
    const auto lead = static_cast<unsigned char>(*p++);
    if (lead < 0x80)
        return lead;
    int more = 0;        // the continuation bytes that must follow
    char32_t code = 0;   // the character's value so far
    char32_t least = 0;  // the smallest value that needs this many bytes
    if (lead >= 0xc0 && lead < 0xe0) {
        more = 1;
        code = lead & 0x1fU;
        least = 0x80;
    } else if (lead >= 0xe0 && lead < 0xf0) {
        more = 2;
        code = lead & 0x0fU;
        least = 0x800;
    } else if (lead >= 0xf0 && lead < 0xf8) {
        more = 3;
        code = lead & 0x07U;
        least = 0x10000;
    } else {
        return malformed;  // a continuation byte with nothing before it, or no UTF-8 at all
    }
    for (; more > 0; --more, ++p) {
        if (p == end)
            return cut_short;
        if ((static_cast<unsigned char>(*p) & 0xc0U) != 0x80)
            return malformed;
        code = code << 6U | (static_cast<unsigned char>(*p) & 0x3fU);
    }
    if (code < least || code > 0x10ffff)
        return malformed;
    return code;
}

// Writes `code`, a code point or a lone surrogate, at `out` in UTF-8 and returns the
// position after it.
char* code_to_utf8(char32_t code, char* out)
{
    auto put = [&](unsigned value) { *out++ = static_cast<char>(value); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xc0U | code >> 6U);
        put(0x80U | (code & 0x3fU));
    } else if (code < 0x10000) {
        put(0xe0U | code >> 12U);
        put(0x80U | (code >> 6U & 0x3fU));
        put(0x80U | (code & 0x3fU));
    } else {
        put(0xf0U | code >> 18U);
        put(0x80U | (code >> 12U & 0x3fU));
        put(0x80U | (code >> 6U & 0x3fU));
        put(0x80U | (code & 0x3fU));
    }
    return out;
}

// UTF-16 taken a unit at a time and written as UTF-8. A surrogate pair is joined, even
// when its halves come in two reads. A surrogate without its other half is written as if
// it were a character: bytes that name it, which no answer accepts, rather than a
// character nobody typed.
class utf16_to_utf8 {
public:
    // Writes `unit` at `out` in UTF-8, or holds it when it is a high surrogate, and
    // returns the position after what it wrote.
    char* convert(char32_t unit, char* out);
    // Writes the high surrogate held, if there is one, at `out` as a lone half, and
    // returns the position after it.
    char* write_held_surrogate(char* out);

private:
    char32_t surrogate = 0;  // a high surrogate whose low half has not come yet; 0 if none
};

char* utf16_to_utf8::convert(char32_t unit, char* out)
{
    if (surrogate != 0 && unit >= 0xdc00 && unit <= 0xdfff) {
        out = code_to_utf8(0x10000 + ((surrogate - 0xd800U) << 10U) + (unit - 0xdc00U), out);
        surrogate = 0;
        return out;
    }
    out = write_held_surrogate(out);
    if (unit >= 0xd800 && unit <= 0xdbff) {
        surrogate = unit;
        return out;
    }
    return code_to_utf8(unit, out);
}

char* utf16_to_utf8::write_held_surrogate(char* out)
{
    if (surrogate != 0)
        out = code_to_utf8(surrogate, out);
    surrogate = 0;
    return out;
}

#ifdef _WIN32
// Writes `code`, a code point, at `out` in UTF-16, as a surrogate pair above U+FFFF, and
// returns the position after it.
wchar_t* code_to_utf16(char32_t code, wchar_t* out)
{
    if (code >= 0x10000) {
        *out++ = static_cast<wchar_t>(0xd800 + ((code - 0x10000) >> 10U));
        code = 0xdc00 + (code & 0x3ffU);
    }
    *out++ = static_cast<wchar_t>(code);
    return out;
}
#endif

// ---- Reading answers -------------------------------------------------------
//
// Every answer the user types goes through `take_answer`, so a wrong answer is met the
// same way everywhere: it is refused with a message saying what was wrong, the rest of
// its line is dropped and the question is asked again. An answer is taken whole or not
// at all. Answers are read from standard input's buffer byte by byte.

const std::size_t longest = 255;  // the longest answer read; a longer one is refused
const int eof = std::char_traits<char>::eof();

// True for the bytes that separate answers: space, tab, line feed, carriage return,
// vertical tab and form feed.
bool blank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads the next answer, the bytes up to a blank or the end of input, into `word`,
// zero-terminated, and returns its length; more than `longest` for an answer that goes
// on longer. The blank after it stays unread. At the end of input the run ends.
std::size_t readanswer(std::streambuf& in, char (&word)[longest + 1])
{
    int c = in.sgetc();
    for (; blank(c); c = in.sgetc())
        in.sbumpc();
    if (c == eof)
        endofinput();
    std::size_t length = 0;
    for (; c != eof && !blank(c); c = in.sgetc()) {
        if (length == longest)
            return length + 1;
        word[length++] = static_cast<char>(c);
        in.sbumpc();
    }
    word[length] = '\0';
    return length;
}

// Drops what is left of the line being read, up to its end: a line feed, or a carriage
// return, which is all that Enter sends at a terminal in raw mode. The line feed of a CR
// LF is then the next blank, which the next answer skips; nothing waits for it.
void skipline(std::streambuf& in)
{
    for (int c = in.sgetc(); c != eof; c = in.sgetc()) {
        in.sbumpc();
        if (c == '\n' || c == '\r')
            return;
    }
}

// Reads one answer, once everything written so far is on screen, and gives it to
// `check`, which stores it and gives null when it is acceptable, or else says why not.
// True for an accepted answer; false after refusing it with what `check` said, at once,
// and dropping the rest of its line.
template <class Check>
bool take_answer(Check check)
{
    deliver();
    std::streambuf& in = *std::cin.rdbuf();
    char word[longest + 1];
    const std::size_t length = readanswer(in, word);
    const char* refusal = check(word, length);
    if (refusal == nullptr)
        return true;
    std::cout << refusal << lineend;
    skipline(in);
    return false;
}

// The position after the decimal digits that start at `p`.
const char* digits(const char* p, const char* end)
{
    while (p != end && *p >= '0' && *p <= '9')
        ++p;
    return p;
}

// The position after an optional sign at `p`.
const char* sign(const char* p, const char* end)
{
    return p != end && (*p == '+' || *p == '-') ? p + 1 : p;
}

// True, with the number in `value`, when the answer `word` of `length` bytes is a
// whole number in the range of `int`: an optional sign and decimal digits.
bool integer(const char* word, std::size_t length, int& value)
{
    if (length > longest)
        return false;
    const char* end = word + length;
    const char* start = sign(word, end);
    if (start == end || digits(start, end) != end)
        return false;
    return std::from_chars(*word == '+' ? start : word, end, value).ec == std::errc();
}

// Reads a whole number in the range of `int`, such as a student number.
bool take_number(int& value)
{
    return take_answer([&](const char* word, std::size_t length) {
        return integer(word, length, value) ? nullptr : "\n Please type a whole number from -2147483648 to 2147483647.";
    });
}

// Reads a choice of the menu: a whole number, though perhaps not one that the menu offers.
bool take_choice(int& choice)
{
    return take_answer([&](const char* word, std::size_t length) {
        return integer(word, length, choice) ? nullptr : "\n Please choose 1, 2, 3 or 5.";
    });
}

// True when the answer `word` of `length` bytes is a decimal number: an optional sign,
// digits with an optional decimal point (one digit at least), an optional exponent.
bool decimal(const char* word, std::size_t length)
{
    if (length > longest)
        return false;
    const char* end = word + length;
    const char* mantissa = sign(word, end);
    const char* point = digits(mantissa, end);
    const char* fraction = point != end && *point == '.' ? point + 1 : point;
    const char* exponent = digits(fraction, end);
    if (point == mantissa && exponent == fraction)
        return false;
    if (exponent == end)
        return true;
    if (*exponent != 'e' && *exponent != 'E')
        return false;
    const char* power = sign(exponent + 1, end);
    return power != end && digits(power, end) == end;
}

// The decimal number `word`, zero-terminated after `length` bytes, rounded once to
// single precision; infinite when it is too large to hold, and the nearest value that
// can be held, down to 0, when it is too small. Both ways read by the C locale's rules,
// whatever the user's locale says: the decimal point is '.'. strtof reads what from_chars
// leaves (a value out of range), and everything with a standard library that has no
// from_chars for floating-point numbers, such as libc++ 14.
float decimal_to_float(const char* word, std::size_t length)
{
#ifdef __cpp_lib_to_chars  // the library reads floating-point numbers with from_chars
    float value = 0;
    const char* const start = *word == '+' ? word + 1 : word;
    const std::from_chars_result read = std::from_chars(start, word + length, value);
    if (read.ec == std::errc() && read.ptr == word + length)
        return value;  // other than out of range, which strtof below answers
#else
    (void)length;
#endif
    return std::strtof(word, nullptr);
}

// Reads an average: a decimal number that fits in single precision. A value too small
// to hold is taken as the nearest one that can be held, down to 0.
bool take_average(float& value)
{
    return take_answer([&](const char* word, std::size_t length) -> const char* {
        if (decimal(word, length)) {
            const float number = decimal_to_float(word, length);
            if (std::isfinite(number)) {
                value = number;
                return nullptr;
            }
        }
        return "\n Please type a number such as 17.5 for the average.";
    });
}

// What kind of character a name may not hold, as its refusal names it; the escape
// character as a terminal sends it, with the sequence of a key that has no letter.
const char* const control = "a control character";
const char* const keys = "a control character that Esc, the arrow keys and other special keys send";
const char* const space = "a space";
const char* const invisible = "a character that shows nothing";
const char* const noncharacter = "a character that is not text";
const char* const half = "half of a character";

// A stretch of code points, both ends included, and what they are.
struct range {
    char32_t low;
    char32_t high;
    const char* kind;
};

// The characters a name may not hold, as Unicode 15 has them, in ascending order: the
// control characters (C0, DEL and C1), which can command a terminal; the White_Space
// characters of PropList.txt, which make one name look like several words or lines; the
// Default_Ignorable_Code_Point characters of DerivedCoreProperties.txt, which are
// invisible or reorder the line (the bidirectional controls among them); two characters
// that every font draws blank, U+2800 and U+1D159; the surrogates, halves of a
// character in UTF-16; and the noncharacters U+FDD0-U+FDEF of PropList.txt. Left out of the ignorable ones: the joiners U+200C and U+200D, the
// Mongolian free variation selectors and vowel separator U+180B-U+180F and the variation
// selectors U+FE00-U+FE0F and U+E0100-U+E01EF, without which some scripts and emoji
// cannot be written; where they may stand is the business of `combiners` below.
const range refused[] = {
    {0x0000, 0x001f, control},       // C0 controls
    {0x007f, 0x009f, control},       // DEL, C1 controls (U+0085 is also white space)
    {0x00a0, 0x00a0, space},         // no-break space
    {0x00ad, 0x00ad, invisible},     // soft hyphen
    {0x034f, 0x034f, invisible},     // combining grapheme joiner
    {0x061c, 0x061c, invisible},     // Arabic letter mark
    {0x115f, 0x1160, invisible},     // Hangul fillers
    {0x1680, 0x1680, space},         // Ogham space mark
    {0x17b4, 0x17b5, invisible},     // Khmer inherent vowels
    {0x2000, 0x200a, space},         // spaces
    {0x200b, 0x200b, invisible},     // zero width space
    {0x200e, 0x200f, invisible},     // left-to-right and right-to-left marks
    {0x2028, 0x2029, space},         // line and paragraph separators
    {0x202a, 0x202e, invisible},     // embeddings and overrides
    {0x202f, 0x202f, space},         // narrow no-break space
    {0x205f, 0x205f, space},         // medium mathematical space
    {0x2060, 0x206f, invisible},     // word joiner, invisible operators, isolates
    {0x2800, 0x2800, invisible},     // Braille pattern blank, drawn blank
    {0x3000, 0x3000, space},         // ideographic space
    {0x3164, 0x3164, invisible},     // Hangul filler
    {0xd800, 0xdfff, half},          // surrogates
    {0xfdd0, 0xfdef, noncharacter},  // noncharacters
    {0xfeff, 0xfeff, invisible},     // zero width no-break space (byte order mark)
    {0xffa0, 0xffa0, invisible},     // halfwidth Hangul filler
    {0xfff0, 0xfff8, invisible},     // reserved, default ignorable
    {0x1bca0, 0x1bca3, invisible},   // shorthand format controls
    {0x1d159, 0x1d159, invisible},   // musical symbol null notehead, drawn blank
    {0x1d173, 0x1d17a, invisible},   // musical format controls
    {0xe0000, 0xe00ff, invisible},   // tags
    {0xe01f0, 0xe0fff, invisible},   // reserved, default ignorable
};

const char* const glue = "a joiner or variation selector";  // of `combiners`
const char* const combining = "a combining mark";

// The characters that belong to the character before them and stand for nothing on their
// own, in ascending order: the joiners and variation selectors, which no Latin word needs
// either, and the combining marks, as the blocks of combining marks hold them.
const range combiners[] = {
    {0x0300, 0x036f, combining},  // combining diacritical marks
    {0x180b, 0x180f, glue},       // Mongolian free variation selectors, vowel separator
    {0x1ab0, 0x1aff, combining},  // combining diacritical marks extended
    {0x1dc0, 0x1dff, combining},  // combining diacritical marks supplement
    {0x200c, 0x200d, glue},       // zero width non-joiner and joiner
    {0x20d0, 0x20ff, combining},  // combining diacritical marks for symbols
    {0xfe00, 0xfe0f, glue},       // variation selectors
    {0xfe20, 0xfe2f, combining},  // combining half marks
    {0xe0100, 0xe01ef, glue},     // variation selectors supplement
};

// The kind of `code` as the ascending `table` has it; null when the table lacks it.
template <std::size_t count>
const char* kind_of(char32_t code, const range (&table)[count])
{
    for (const range& r : table) {
        if (code < r.low)
            return nullptr;
        if (code <= r.high)
            return r.kind;
    }
    return nullptr;
}

// The kind of character `code` is when a name may not hold it; null when it may. Besides
// the table above, the noncharacters at the end of every plane (U+FFFE, U+FFFF,
// U+1FFFE, ... U+10FFFF), which Unicode keeps for a program's own use and never for text.
const char* forbidden(char32_t code)
{
    if ((code & 0xfffeU) == 0xfffeU)
        return noncharacter;
    return kind_of(code, refused);
}

// A refusal that names a character: `before`, then `code` as U+XXXX, then `after` and
// `more`, then a full stop.
const char* naming(const char* before, char32_t code, const char* after, const char* more = "")
{
    static char text[160];
    (void)std::snprintf(text, sizeof text, "%sU+%04X%s%s.", before, static_cast<unsigned>(code), after, more);
    return text;
}

// The refusal of a name longer than its field holds, which names the most it holds.
const char* shorter()
{
    static char text[100];
    (void)std::snprintf(text, sizeof text,
                        "\n Please type a shorter name: at most %u Latin letters, fewer accented or non-Latin ones.",
                        static_cast<unsigned>(namefield - 1));
    return text;
}

// The refusal of a name whose bytes are not UTF-8, as it comes about from where the
// answers come: a terminal set to another character set, bytes of another encoding, or
// a UTF-16 input that ends in the middle of a unit, which is all that reads as no UTF-8
// from UTF-16.
const char* not_utf8()
{
    switch (answers_origin()) {
    case origin::terminal:
        return "\n Please type the name in UTF-8: the terminal must be set to UTF-8.";
    case origin::utf16:
        return "\n Please type the name in whole characters: the UTF-16 input ends in the middle of one.";
    case origin::utf8:
        break;
    }
    return "\n Please type the name in UTF-8: the input holds bytes that are not UTF-8.";
}

// Why the answer `word` of `length` bytes cannot be a name; null when it can. A name is
// 1 to `namefield` - 1 bytes of UTF-8 text, without a character that a name may not
// hold; it begins with a character that stands on its own, and no joiner or variation
// selector follows a Latin letter in it.
const char* unfit(const char* word, std::size_t length)
{
    if (length >= namefield)
        return shorter();
    const char* const end = word + length;
    char32_t before = 0;  // the character before, none at first
    for (const char* p = word; p != end;) {
        const char32_t code = utf8_to_code(p, end);
        if (code == malformed || code == cut_short)
            return not_utf8();
        if (const char* kind = forbidden(code)) {
            const bool key = code == 0x1b && answers_origin() == origin::terminal;
            return naming("\n Please type the name without ", code, ", ", key ? keys : kind);
        }
        const char* const combiner = kind_of(code, combiners);
        if (combiner != nullptr && before == 0)
            return naming("\n Please do not begin the name with ", code, ", ", combiner);
        const bool latin = (before >= 'A' && before <= 'Z') || (before >= 'a' && before <= 'z');
        if (combiner == glue && latin)
            return naming("\n Please type the name without ", code, " after a Latin letter");
        before = code;
    }
    return nullptr;
}

// Reads a name into `name`, kept byte for byte.
bool take_name(char (&name)[namefield])
{
    return take_answer([&](const char* word, std::size_t length) {
        const char* refusal = unfit(word, length);
        if (refusal == nullptr) {
            std::memcpy(name, word, length);
            name[length] = '\0';
        }
        return refusal;
    });
}

// Writes `prompt` and reads the answer into `field` with `reader`, asking until it is
// acceptable.
template <class Field>
void ask(const char* prompt, bool (*reader)(Field&), Field& field)
{
    do
        std::cout << prompt;
    while (!reader(field));
}

// ---- How the run ends ------------------------------------------------------
//
// Every end of the run is decided here. A normal end (choice 5, the end of input) has
// exit status 1. Trouble (a failed read or write, memory running out) is never passed
// off as a normal end: it is named on standard error and the status is 2. The reason
// given is that of the call that failed first, kept before anything else can change it.
// The in-process fuzzing harness (fuzz/harness.cpp) ends each run by a jump out of
// `exit` back to its own frame, which runs no destructor: so no frame from `main` down to
// a call that ends the run may hold an object with one (a std::string in `take_answer`
// would make every run of the harness undefined behaviour). CI's lint step fails for a
// local object whose class has a destructor of its own or a member of class type
// (clang-query, fuzz/frames.query).

// Ends the run with status 2 after one line on standard error naming what failed, and
// the system's reason `why` when there is one.
[[noreturn]] void trouble(const char* what, const char* why)
{
    std::cout.flush();  // whatever can still be shown is shown first, unless it failed
    std::cerr << "roster: " << what;
    if (why != nullptr)
        std::cerr << ": " << why;
    std::cerr << std::endl;
    std::exit(2);
}

// Gets everything written so far to standard output, or ends the run as trouble.
void deliver()
{
    if (!std::cout.flush())
        trouble("standard output", why_failed(1));
}

// Ends a line of standard output: a line feed, delivered at once.
std::ostream& lineend(std::ostream& out)
{
    out << '\n';
    deliver();
    return out;
}

// Ends the run normally, with status 1, once everything written has been delivered.
[[noreturn]] void finish()
{
    deliver();
    std::exit(1);
}

// Ends the run when standard input has nothing more to give, once the line being
// written is ended, so that what follows stands on a line of its own: trouble when a
// read failed, otherwise a normal end, the line left for the shell's prompt.
[[noreturn]] void endofinput()
{
    std::cout << '\n';
    if (const char* why = why_failed(0))
        trouble("standard input", why);
    finish();
}

// ---- The standard streams ----------------------------------------------------
//
// The dialogue reads std::cin, writes std::cout and std::cerr, and knows nothing of what
// lies under them. This section, the program's one use of the system beyond the
// standard library, puts a buffer of the program's own under each of the three, which
// knows what its stream is and speaks to it in the system's own terms:
// - On POSIX systems, read(2) and write(2): one system call fills the buffer, one
//   delivers it at each flush. A stream that another process has left non-blocking is
//   waited for with poll(2), so a slow reader or writer costs time, never answers.
// - On Windows, a console through its UTF-16 interface (ReadConsoleW, WriteConsoleW),
//   so that names are read and shown as typed whatever the console's code page; a pipe
//   or a file through ReadFile and WriteFile, as bytes, each line feed written as CR LF
//   and the byte 0x1A (Ctrl-Z) ending the input, as Windows programs have them.
// Input read as bytes, on every system alike, is UTF-8, unless it comes from a pipe or a
// file and its first bytes are a byte order mark: then it is read in the encoding the
// mark names (UTF-8, UTF-16LE or UTF-16BE, as Windows tools save text), the mark itself
// dropped, and the dialogue gets UTF-8 all the same. What a person types at a terminal
// is never taken for a mark.
// A failed read or write is kept with the system's own text for it, in UTF-8, for the
// end of the run to name. The in-process fuzzing build (ROSTER_INPROCESS) keeps the
// buffers its harness gives: one of this section's input buffers, over the fuzzer's
// bytes, and an output that throws everything away.

// A buffer under one of the process's standard streams: standard input (0), which it
// reads, or standard output (1) or standard error (2), which it writes. The end of
// input, once met, is final.
class channel : public std::streambuf {
public:
    explicit channel(int stream);
    channel(const channel&) = delete;
    channel& operator=(const channel&) = delete;

    // The system's reason why a read or write failed, in UTF-8; null while none has.
    const char* fault() const;
    // Where the input comes from, for a refusal to speak of.
    origin input_origin() const;

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // The encodings that input read as bytes may come in.
    enum class encoding {
        unknown,  // while the input's first bytes are not read yet
        utf8,
        utf16le,
        utf16be,
    };

    // Reading, from the stream's side down to the system's.
    bool fill();             // reads more input into the buffer; false at the end or on failure
    bool fill_from_bytes();  // fill, from bytes in the encoding that their start marks
    void settle_encoding();  // reads the input's first bytes and takes a byte order mark off
    // Reads up to `wanted` bytes into `at` in one read of the system's; how many, 0 at the
    // end of input or on failure.
    std::size_t read_some(char* at, std::size_t wanted);
    // Writing, likewise.
    bool write_unless_failed();  // write_buffer, unless a write has failed before; false on failure
    bool write_buffer();         // writes out what the buffer holds; false on failure

    static constexpr std::size_t size = 8192;
    char utf8[size];     // the buffer: UTF-8 read and not yet taken, or not yet written
    bool ended = false;  // true once the end of input has been met
    bool typed = false;  // true for the input of a terminal or a console

    // The input's: unknown until its first bytes are read, but UTF-8 from the start for
    // a terminal, a console or another device, which is typed at and has no marks.
    encoding input_encoding = encoding::unknown;
    // Input read but not yet converted into the buffer: the input's first bytes while they
    // may still begin a byte order mark, then UTF-16, whose last unit may still lack its
    // second byte. Every two bytes of UTF-16 become 3 of UTF-8 at most (a surrogate pair,
    // four bytes, becomes 4), and a high surrogate held from the read before 3 more.
    char undecoded[size / 2];
    std::size_t undecoded_length = 0;  // how many bytes `undecoded` holds
    static_assert(3 * (sizeof undecoded / 2) + 3 <= size, "UTF-16 read fits in the buffer as UTF-8");
    utf16_to_utf8 from_utf16;  // UTF-16 read, from a file or a console, as UTF-8
#ifdef _WIN32
    bool fail(DWORD code);     // keeps the system's text for the failure `code`; false
    bool fill_from_console();  // fill, from a console
    bool fill_from_file();     // fill, from a pipe or a file
    bool write_to_console();   // write_buffer, to a console
    bool write_to_file();      // write_buffer, to a pipe or a file
    template <class Unit, class Call>
    bool write_all(const Unit* p, const Unit* end, Call call);  // as many calls as it takes

    HANDLE handle;
    bool console;                                      // true for a console, false for a pipe, a file or a device
    bool pipe;                                         // true for a pipe
    bool after_cr = false;                             // true when the last unit read from a console was CR
    static constexpr std::size_t message_units = 256;  // the longest system message read
    // The system's text for the failure, in UTF-8; empty while none. Every UTF-16 unit
    // becomes 3 bytes at most (a surrogate pair, two units, becomes 4).
    char reason[3 * message_units + 1] = "";
    // Every byte of the buffer becomes one UTF-16 unit at most (a character of 1 to 3
    // bytes one unit, one of 4 bytes two) and a line feed two (CR LF); and two bytes at
    // most on their way to a pipe or a file (a line feed CR LF).
    static constexpr std::size_t room = 2 * size;
    wchar_t utf16[room];  // UTF-16 on its way from or to a console
    char crlf[room];      // bytes on their way to a pipe or a file, with CR LF line ends
    // The most UTF-16 units one console read may give. Every unit read becomes 3 bytes
    // of UTF-8 at most (a surrogate pair, two units, becomes 4), and a high surrogate
    // held from the read before 3 more: 3 * console_read_units + 3 bytes.
    static constexpr DWORD console_read_units = (size - 3) / 3;
    static_assert(3 * console_read_units + 3 <= size, "a console read fits in the buffer as UTF-8");
    static_assert(console_read_units <= room, "a console read fits in `utf16`");
#else
    bool again(short event);  // after a failed call: true when it is to be made again

    int fd;
    int error = 0;  // errno of the failure; 0 while none
#endif
};

channel::int_type channel::underflow()
{
    if (gptr() == egptr() && (ended || !fill()))
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

channel::int_type channel::overflow(int_type c)
{
    if (!write_unless_failed())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int channel::sync() { return write_unless_failed() ? 0 : -1; }

// Writes out what the buffer holds, unless an earlier write failed: after a failure
// nothing more is written, so nothing is written twice or out of order.
bool channel::write_unless_failed() { return fault() == nullptr && write_buffer(); }

// Reads the first bytes of the input into `undecoded`, as many as it takes to tell whether
// they begin with a byte order mark, and settles the input's encoding: the one the mark
// names, with the mark taken off, or else UTF-8. The first byte that begins no mark
// settles it, so that the first answer of a slow writer is never waited for.
void channel::settle_encoding()
{
    struct byte_order_mark {
        const char* bytes;
        std::size_t length;
        encoding names;
    };
    const byte_order_mark byte_order_marks[] = {{"\xef\xbb\xbf", 3, encoding::utf8},  // the longest first
                                                {"\xff\xfe", 2, encoding::utf16le},
                                                {"\xfe\xff", 2, encoding::utf16be}};
    // Each pass reads at least one byte or meets the end, and never reads past the
    // longest mark, which the bytes then either hold whole or do not begin.
    for (;;) {
        const std::size_t got = read_some(undecoded + undecoded_length, byte_order_marks[0].length - undecoded_length);
        undecoded_length += got;
        ended = got == 0;
        bool may_be_begun = false;  // the bytes read so far begin a mark, not yet whole
        for (const byte_order_mark& m : byte_order_marks) {
            const bool begun = std::memcmp(undecoded, m.bytes, std::min(undecoded_length, m.length)) == 0;
            if (begun && undecoded_length >= m.length) {
                input_encoding = m.names;
                undecoded_length -= m.length;
                std::memmove(undecoded, undecoded + m.length, undecoded_length);
                return;
            }
            may_be_begun = may_be_begun || begun;
        }
        if (!may_be_begun || ended) {
            input_encoding = encoding::utf8;
            return;
        }
    }
}

// A terminal or a console, or else a pipe or a file in the encoding that its first bytes
// mark.
origin channel::input_origin() const
{
    if (typed)
        return origin::terminal;
    const bool marked_utf16 = input_encoding == encoding::utf16le || input_encoding == encoding::utf16be;
    return marked_utf16 ? origin::utf16 : origin::utf8;
}

// Reads what the next read gives into the buffer as UTF-8, in the encoding that the
// input's first bytes mark. A UTF-16 input that ends in the middle of a unit ends with
// the byte 0xFF, which is no UTF-8, so that no answer takes the broken unit for text.
bool channel::fill_from_bytes()
{
    if (input_encoding == encoding::unknown)
        settle_encoding();
    if (input_encoding == encoding::utf8) {
        std::size_t got = undecoded_length;
        std::memcpy(utf8, undecoded, undecoded_length);
        undecoded_length = 0;
        if (got == 0 && !ended)
            got = read_some(utf8, size);
        ended = ended || got == 0;
        setg(utf8, utf8, utf8 + got);
        return got != 0;
    }
    const bool big = input_encoding == encoding::utf16be;
    char* out = utf8;
    while (out == utf8 && !ended) {
        const std::size_t got = read_some(undecoded + undecoded_length, sizeof undecoded - undecoded_length);
        ended = got == 0;
        const std::size_t whole = (undecoded_length + got) / 2 * 2;
        for (std::size_t i = 0; i != whole; i += 2) {
            const auto first = static_cast<unsigned char>(undecoded[i]);
            const auto second = static_cast<unsigned char>(undecoded[i + 1]);
            out = from_utf16.convert(big ? first << 8U | second : second << 8U | first, out);
        }
        undecoded_length = undecoded_length + got - whole;
        std::memmove(undecoded, undecoded + whole, undecoded_length);
    }
    if (ended) {
        out = from_utf16.write_held_surrogate(out);
        if (undecoded_length != 0)
            *out++ = '\xff';
        undecoded_length = 0;
    }
    setg(utf8, utf8, out);
    return out != utf8;
}

#ifdef _WIN32

// The standard handles, by stream: input, output, error.
const DWORD handles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

// A console output handle opened without read access (CONOUT$ opened for writing alone)
// is a console too. GetConsoleMode fails on it, as on the NUL device, since it needs
// GENERIC_READ ("The handle must have the GENERIC_READ access right", GetConsoleMode's
// documentation); of such character devices (GetFileType), only a console takes a
// WriteConsoleW, here of no characters, which needs GENERIC_WRITE alone (WriteConsole's
// documentation: it fails on a handle that is not a console).
channel::channel(int stream) : handle(GetStdHandle(handles[stream]))
{
    DWORD mode = 0;
    DWORD written = 0;
    const DWORD type = GetFileType(handle);
    console = GetConsoleMode(handle, &mode) != 0 ||
              (stream != 0 && type == FILE_TYPE_CHAR && WriteConsoleW(handle, L"", 0, &written, nullptr) != 0);
    pipe = type == FILE_TYPE_PIPE;
    typed = stream == 0 && console;
    if (type != FILE_TYPE_PIPE && type != FILE_TYPE_DISK)
        input_encoding = encoding::utf8;
    setg(utf8, utf8, utf8);
    setp(utf8, utf8 + size);
}

const char* channel::fault() const { return *reason != '\0' ? reason : nullptr; }

bool channel::fail(DWORD code)
{
    wchar_t message[message_units];
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                        0, message, message_units, nullptr);
    if (length == 0) {
        (void)std::snprintf(reason, sizeof reason, "system error %lu", static_cast<unsigned long>(code));
    } else {
        utf16_to_utf8 to_utf8;
        char* out = reason;
        for (DWORD i = 0; i != length; ++i)
            out = to_utf8.convert(message[i], out);
        *to_utf8.write_held_surrogate(out) = '\0';
    }
    for (std::size_t end = std::strlen(reason); end > 1 && std::strchr(" .\r\n", reason[end - 1]) != nullptr; --end)
        reason[end - 1] = '\0';
    return false;
}

bool channel::fill() { return console ? fill_from_console() : fill_from_file(); }

bool channel::write_buffer() { return console ? write_to_console() : write_to_file(); }

// Reads what the console gives, UTF-16, into the buffer as UTF-8. Enter ends a line
// whatever the console's input mode: with line input it gives CR LF, without it CR
// alone, and either is read as one line feed. Ctrl-Z ends the input where it is typed,
// as it does for Windows programs that read bytes. A read that gives no characters is
// Ctrl-C or Ctrl-Break, which the console's own handler answers by ending the process;
// it is not the end of input, and the console is read again after a pause, so that a
// console that kept giving nothing would not keep the processor busy.
bool channel::fill_from_console()
{
    while (!ended) {
        DWORD count = 0;
        if (ReadConsoleW(handle, utf16, console_read_units, &count, nullptr) == 0 && GetLastError() != ERROR_OPERATION_ABORTED)
            return fail(GetLastError());
        if (count == 0)
            Sleep(100);
        char* out = utf8;
        for (DWORD i = 0; i < count && !ended; ++i) {
            const char32_t unit = utf16[i];
            const bool linefeed = unit == L'\n' && after_cr;  // the second half of CR LF
            after_cr = unit == L'\r';
            ended = unit == 0x1a;
            if (ended)
                out = from_utf16.write_held_surrogate(out);
            else if (!linefeed)
                out = from_utf16.convert(after_cr ? L'\n' : unit, out);
        }
        if (out != utf8) {
            setg(utf8, utf8, out);
            return true;
        }
    }
    return false;
}

// Reads bytes from a pipe or a file into the buffer as UTF-8, up to a 0x1A byte, which
// ends the input.
bool channel::fill_from_file()
{
    if (!fill_from_bytes())
        return false;
    char* const end = std::find(gptr(), egptr(), '\x1a');
    ended = ended || end != egptr();
    setg(gptr(), gptr(), end);
    return end != gptr();
}

// Reads what one ReadFile gives, up to `wanted` bytes, into `at`; 0 at the end of input,
// or on failure, with the reason kept. As ReadFile's documentation has it: a read of no
// bytes is the end of a file, but from a pipe it may only pass on a write of no bytes at
// the other end; the end of a pipe is ERROR_BROKEN_PIPE, once its writer has closed it;
// and ERROR_MORE_DATA comes with the first part of a message longer than the read, on a
// pipe read in message mode, whose rest the next read gives. A pipe that gave no bytes
// is read again only while PeekNamedPipe can still look into it, which it does without
// waiting ("The function always returns immediately in a single-threaded application",
// its documentation): the next read waits for the writer. Where it cannot, the read of
// no bytes was the end: so wine gives the end of a Linux pipe or FIFO, as a read of no
// bytes for ever after, where PeekNamedPipe fails (ERROR_NOT_SUPPORTED).
std::size_t channel::read_some(char* at, std::size_t wanted)
{
    for (;;) {
        DWORD got = 0;
        if (ReadFile(handle, at, static_cast<DWORD>(wanted), &got, nullptr) == 0 && GetLastError() != ERROR_MORE_DATA) {
            if (GetLastError() != ERROR_BROKEN_PIPE)
                fail(GetLastError());
            return 0;
        }
        if (got != 0 || !pipe || PeekNamedPipe(handle, nullptr, 0, nullptr, nullptr, nullptr) == 0)
            return got;
    }
}

// Writes the units from `p` to `end` with `call`, WriteFile or WriteConsoleW, in as many
// calls as the system needs.
template <class Unit, class Call>
bool channel::write_all(const Unit* p, const Unit* end, Call call)
{
    while (p != end) {
        DWORD written = 0;
        if (call(handle, p, static_cast<DWORD>(end - p), &written, nullptr) == 0)
            return fail(GetLastError());
        if (written == 0)
            return fail(ERROR_WRITE_FAULT);
        p += written;
    }
    return true;
}

// Writes what the buffer holds to the console in one call, as UTF-16 with CR LF line
// ends; the bytes of a character not yet whole stay for the next time. Bytes that are no
// UTF-8, and surrogates, are shown as U+FFFD, the replacement character.
bool channel::write_to_console()
{
    wchar_t* out = utf16;
    const char* p = pbase();
    while (p != pptr()) {
        const char* const character = p;
        const char32_t code = utf8_to_code(p, pptr());
        if (code == cut_short) {
            p = character;
            break;
        }
        if (code == '\n')
            *out++ = L'\r';
        const bool shown = code < malformed && (code < 0xd800 || code > 0xdfff);
        out = code_to_utf16(shown ? code : 0xfffd, out);
    }
    if (!write_all(static_cast<const wchar_t*>(utf16), static_cast<const wchar_t*>(out), WriteConsoleW))
        return false;
    const std::size_t held = static_cast<std::size_t>(pptr() - p);
    std::memmove(utf8, p, held);
    setp(utf8, utf8 + size);
    pbump(static_cast<int>(held));
    return true;
}

// Writes what the buffer holds to a pipe or a file in one call, each line feed as CR LF.
bool channel::write_to_file()
{
    char* out = crlf;
    for (const char* p = pbase(); p != pptr(); ++p) {
        if (*p == '\n')
            *out++ = '\r';
        *out++ = *p;
    }
    if (!write_all(static_cast<const char*>(crlf), static_cast<const char*>(out), WriteFile))
        return false;
    setp(utf8, utf8 + size);
    return true;
}

#else

channel::channel(int stream) : fd(stream)
{
    typed = stream == 0 && isatty(fd) != 0;
    if (typed)
        input_encoding = encoding::utf8;
    setg(utf8, utf8, utf8);
    setp(utf8, utf8 + size);
}

const char* channel::fault() const { return error != 0 ? std::strerror(error) : nullptr; }

// After a read or write that failed with errno: true when it is to be made again,
// because it was interrupted, or because it would have waited on a stream left
// non-blocking, which is now ready for `event` (POLLIN or POLLOUT); otherwise false,
// with the reason kept.
bool channel::again(short event)
{
    if (errno == EINTR)
        return true;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd stream{fd, event, 0};
        while (poll(&stream, 1, -1) < 0) {
            if (errno != EINTR) {
                error = errno;
                return false;
            }
        }
        return true;
    }
    error = errno;
    return false;
}

bool channel::fill() { return fill_from_bytes(); }

// Reads what one read(2) gives, up to `wanted` bytes, into `at`; 0 at the end of input, or
// on failure, with the reason kept.
std::size_t channel::read_some(char* at, std::size_t wanted)
{
    for (;;) {
        const ssize_t got = ::read(fd, at, wanted);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (!again(POLLIN))
            return 0;
    }
}

// Writes what the buffer holds with write(2): one call, unless the system takes less.
bool channel::write_buffer()
{
    for (const char* p = pbase(); p != pptr();) {
        const ssize_t put = ::write(fd, p, static_cast<std::size_t>(pptr() - p));
        if (put > 0) {
            p += put;
        } else if (put == 0) {
            error = EIO;
            return false;
        } else if (!again(POLLOUT)) {
            return false;
        }
    }
    setp(utf8, utf8 + size);
    return true;
}

#endif

// The program's own buffers under standard input (0) and output (1), whose failures end
// the run, once they are in place; none in the in-process build. A failure to write
// standard error is nobody's to report.
const channel* own[2] = {};

// The buffers under std::cin, std::cout and std::cerr for as long as it lives. `main`
// keeps it to the end of the process, past the library's last flush at exit.
class streams {
#ifndef ROSTER_INPROCESS
    channel input{0};   // under std::cin
    channel output{1};  // under std::cout
    channel error{2};   // under std::cerr
#endif

public:
    streams();
};

// Puts the buffers under the standard streams. Standard error is written a line at a
// time, so a line of it goes out whole.
streams::streams()
{
#ifndef ROSTER_INPROCESS
    std::cin.rdbuf(&input);
    std::cout.rdbuf(&output);
    std::cerr.rdbuf(&error);
    std::cerr.unsetf(std::ios::unitbuf);
    own[0] = &input;
    own[1] = &output;
#endif
}

// The system's reason why the last read or write on standard stream `stream` failed;
// null when none has.
const char* why_failed(int stream) { return own[stream] != nullptr ? own[stream]->fault() : nullptr; }

// Where the answers come from, as the buffer under std::cin knows it: a channel, the
// program's own or the fuzzing harness's.
origin answers_origin() { return static_cast<const channel*>(std::cin.rdbuf())->input_origin(); }

}  // namespace

// ---- main -------------------------------------------------------------------

// Runs the menu until the user chooses 5, which ends the run with status 1.
int main()
{
    std::cin.tie(nullptr);  // every read delivers the output first itself
    streams standard;       // lives to the end of the process: main never returns
    linklist testlist;
    int no;  // the student number to remove
    for (;;) {
        switch (menu()) {
        case 1:
            testlist.insert();
            break;
        case 2:
            ask("Please insert number of student for delete : ", take_number, no);
            testlist.del(no);
            break;
        case 3:
            testlist.display();
            break;
        case 5:
            finish();
        default:
            break;
        }
    }
}
