// Every code point of Unicode as the second character of a name, in one session: the
// names stored are exactly those whose character Unicode's own property files do not
// put among the characters a name may not hold.
#include "session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <stdexcept>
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

int output = -1;  // the scratch file that the session's standard output goes to
void output_to_scratch() { dup2(output, 1); }

TEST(Unicode, ExactlyTheVisibleCharactersAreKeptInNames)
{
    if (windows(roster_path()))
        GTEST_SKIP() << "a million students through wine would take too long; the other builds run this";
    std::vector<bool> refused(codepoints);
    if (!mark(proplist, {"White_Space", "Noncharacter_Code_Point"}, refused) ||
        !mark(derived, {"Default_Ignorable_Code_Point"}, refused))
        GTEST_SKIP() << "Unicode's property files are not in /usr/share/unicode (Debian: unicode-data)";
    // The joiners and the variation selectors, which scripts and emoji need, are kept.
    for (char32_t code : {0x200c, 0x200d})
        refused[code] = false;
    for (auto [low, high] : {std::pair<char32_t, char32_t>{0x180b, 0x180f}, {0xfe00, 0xfe0f}, {0xe0100, 0xe01ef}})
        for (char32_t code = low; code <= high; ++code)
            refused[code] = false;
    // The control characters (C0, DEL, C1) and the surrogates, which UTF-8 cannot hold.
    for (char32_t code = 0; code < codepoints; ++code)
        if (code < 0x20 || (code >= 0x7f && code <= 0x9f) || (code >= 0xd800 && code <= 0xdfff))
            refused[code] = true;

    // Each name is "a" and the character, on a line of its own with its number and average.
    // A refused name drops the rest of its line, and the next line adds "b" instead; after
    // a name that is kept, that next line is refused at the menu.
    std::string input;
    std::string listing;
    for (char32_t code = 0; code < codepoints; ++code) {
        if (blank(code))
            continue;
        const std::string name = "a" + utf8(code);
        input += "1 " + name + " 1 1\nb 0 0\n";
        listing += refused[code] ? "b / 0 // 0\n" : name + " / 1 // 1\n";
    }
    input += "3\n5\n";

    char path[] = "/tmp/roster-test-XXXXXX";
    output = mkstemp(path);
    ASSERT_GE(output, 0);
    unlink(path);
    setup how;
    how.seconds = 120;
    how.child = output_to_scratch;
    session s = run(input, how);
    ASSERT_TRUE(ends(s, 1));

    // The listing is at the end, between the last two menus.
    std::string tail(listing.size() + text::menu.size(), '\0');
    const off_t size = lseek(output, 0, SEEK_END);
    const ssize_t got = pread(output, tail.data(), tail.size(), size - static_cast<off_t>(tail.size()));
    close(output);
    ASSERT_EQ(got, static_cast<ssize_t>(tail.size()));
    ASSERT_EQ(tail.substr(listing.size()), text::menu);
    const std::size_t differs = static_cast<std::size_t>(
        std::mismatch(listing.begin(), listing.end(), tail.begin()).first - listing.begin());
    if (differs == listing.size())
        return;
    std::size_t line = differs;  // where the first line that differs begins
    while (line > 0 && listing[line - 1] != '\n')
        --line;
    ADD_FAILURE() << "the first line that differs: expected \"" << listing.substr(line, listing.find('\n', line) - line)
                  << "\", listed \"" << tail.substr(line, tail.find('\n', line) - line) << "\"";
}

}  // namespace
