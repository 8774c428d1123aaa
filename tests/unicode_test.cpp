// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// Every code point of Unicode as the second character of a name, in one session: the
// names stored are exactly those whose character Unicode's own property files do not
// put among the characters a name may not hold. The joiners and variation selectors,
// which may not follow a Latin letter, follow a letter beyond ASCII.
#include "session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char32_t codepoints = 0x110000;

// Where Debian's unicode-data puts the property files.
const char* const proplist = "/usr/share/unicode/PropList.txt";
const char* const derived = "/usr/share/unicode/DerivedCoreProperties.txt";

// Marks in `refused` every code point that the property file at `path` gives one of
// `properties`; false when the file cannot be read.
bool mark(const char* path, const std::set<std::string>& properties, std::vector<bool>& refused)
{
    std::ifstream file(path);
    if (!file)
        return false;
    // A line reads "0009..000D    ; White_Space # Cc   [5] <control-0009>..<control-000D>".
    for (std::string line; std::getline(file, line);) {
        const std::size_t semicolon = line.find(';');
        if (line.empty() || line[0] == '#' || semicolon == std::string::npos)
            continue;
        std::string property = line.substr(semicolon + 1, line.find('#') - semicolon - 1);
        property.erase(0, property.find_first_not_of(' '));
        property.erase(property.find_last_not_of(' ') + 1);
        if (properties.count(property) == 0)
            continue;
        std::size_t end = 0;
        const unsigned long low = std::stoul(line, &end, 16);
        const unsigned long high = line.compare(end, 2, "..") == 0 ? std::stoul(line.substr(end + 2), nullptr, 16) : low;
        for (unsigned long code = low; code <= high; ++code)
            refused.at(code) = true;
    }
    return true;
}

// `code` in UTF-8; surrogates too, encoded as if they were characters.
std::string utf8(char32_t code)
{
    std::string bytes;
    auto add = [&](unsigned value) { bytes += static_cast<char>(value); };
    if (code < 0x80) {
        add(code);
    } else if (code < 0x800) {
        add(0xc0U | code >> 6U);
        add(0x80U | (code & 0x3fU));
    } else if (code < 0x10000) {
        add(0xe0U | code >> 12U);
        add(0x80U | (code >> 6U & 0x3fU));
        add(0x80U | (code & 0x3fU));
    } else {
        add(0xf0U | code >> 18U);
        add(0x80U | (code >> 12U & 0x3fU));
        add(0x80U | (code >> 6U & 0x3fU));
        add(0x80U | (code & 0x3fU));
    }
    return bytes;
}

// The bytes that separate answers: they end a name rather than stand in it.
bool blank(char32_t code) { return code == ' ' || (code >= '\t' && code <= '\r'); }

// A stretch of code points, both ends included.
struct span {
    char32_t low;
    char32_t high;
};

// Marks the code points of `codes` as refused or not.
void set(std::vector<bool>& refused, span codes, bool value)
{
    for (char32_t code = codes.low; code <= codes.high; ++code)
        refused[code] = value;
}

// The joiners and variation selectors.
const span glue[] = {{0x180b, 0x180f}, {0x200c, 0x200d}, {0xfe00, 0xfe0f}, {0xe0100, 0xe01ef}};

// The code points that a name may not hold: the White_Space, Default_Ignorable_Code_Point
// and Noncharacter_Code_Point characters of Unicode's property files but for the joiners
// and variation selectors, the control characters and surrogates, and the two characters
// that fonts draw blank; empty when the files cannot be read.
std::vector<bool> forbidden()
{
    std::vector<bool> refused(codepoints);
    if (!mark(proplist, {"White_Space", "Noncharacter_Code_Point"}, refused) ||
        !mark(derived, {"Default_Ignorable_Code_Point"}, refused))
        return {};
    for (span codes : glue)
        set(refused, codes, false);
    set(refused, {0x0000, 0x001f}, true);  // the control characters: C0, DEL, C1
    set(refused, {0x007f, 0x009f}, true);
    set(refused, {0xd800, 0xdfff}, true);    // the surrogates, which UTF-8 cannot hold
    set(refused, {0x2800, 0x2800}, true);    // Braille pattern blank
    set(refused, {0x1d159, 0x1d159}, true);  // musical symbol null notehead
    return refused;
}

// The character a name begins with before `code`: "a", or "é" before a joiner or a
// variation selector.
std::string first(char32_t code)
{
    for (span codes : glue)
        if (code >= codes.low && code <= codes.high)
            return "\xc3\xa9";
    return "a";
}

// A session that adds each code point as the second character of a name, after `first`,
// on a line of its own with its number and average, then lists the roster;
// `listing` is what the listing must be. A refused name drops the rest of its line, and
// the next line adds "b" instead; after a name that is kept, that next line is refused
// at the menu.
std::string everycharacter(const std::vector<bool>& refused, std::string& listing)
{
    std::string input;
    for (char32_t code = 0; code < codepoints; ++code) {
        if (blank(code))
            continue;
        const std::string name = first(code) + utf8(code);
        input += "1 " + name + " 1 1\nb 0 0\n";
        listing += refused[code] ? "b / 0 // 0\n" : name + " / 1 // 1\n";
    }
    return input + "3\n5\n";
}

// The last `size` bytes of the file open as `fd`; fewer when it is shorter.
std::string tail(int fd, std::size_t size)
{
    std::string bytes(size, '\0');
    const off_t end = lseek(fd, 0, SEEK_END);
    const ssize_t got = pread(fd, bytes.data(), size, end - static_cast<off_t>(size));
    bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return bytes;
}

// The line of `text` that holds the byte at `at`.
std::string lineat(const std::string& text, std::size_t at)
{
    const std::size_t start = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

int output = -1;  // the scratch file that the session's standard output goes to
void output_to_scratch() { dup2(output, 1); }

TEST(Unicode, ExactlyTheVisibleCharactersAreKeptInNames)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "a million students through wine would take too long; the other builds run this";
    const std::vector<bool> refused = forbidden();
    if (refused.empty())
        GTEST_SKIP() << "Unicode's property files are not in /usr/share/unicode (Debian: unicode-data)";
    std::string listing;
    const std::string input = everycharacter(refused, listing);

    std::string path = scratchname();
    output = mkstemp(path.data());
    ASSERT_GE(output, 0) << path;
    unlink(path.c_str());
    setup how;
    how.seconds = 120;
    how.child = output_to_scratch;
    const session s = run(input, how);
    const std::string listed = tail(output, listing.size() + text::menu.size());
    close(output);
    ASSERT_TRUE(ends(s, 1));

    // The listing is at the end, before the last menu.
    ASSERT_EQ(listed.size(), listing.size() + text::menu.size());
    ASSERT_EQ(listed.substr(listing.size()), text::menu);
    const std::size_t differs = static_cast<std::size_t>(
        std::mismatch(listing.begin(), listing.end(), listed.begin()).first - listing.begin());
    EXPECT_EQ(differs, listing.size()) << "the first line that differs: expected \"" << lineat(listing, differs)
                                       << "\", listed \"" << lineat(listed, differs) << "\"";
}

}  // namespace
