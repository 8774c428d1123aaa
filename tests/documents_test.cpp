// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// What README.md and the manual page show of the dialogue is the program's: README's
// example screen and the refusals it quotes, the manual page's menu, the prompts and
// messages it quotes and its example, and the limits that both state, as the fuzzing
// seeds at the limits stand at them too.
#include "session.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The file `path` of the source tree, whole; empty when it cannot be read.
std::string source_file(const std::string& path)
{
    std::ifstream in(std::string(ROSTER_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of `text`, without their line feeds.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines between the first line `opening` at or after line `from` of `lines` and the
// next line `closing`.
std::string block(const std::vector<std::string>& lines, std::size_t from, const std::string& opening,
                  const std::string& closing)
{
    std::string text;
    bool inside = false;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (inside && lines[i] == closing)
            return text;
        if (inside)
            text += lines[i] + "\n";
        inside = inside || lines[i] == opening;
    }
    return text;
}

// The index of the line `heading` in `lines`, or the number of lines when none is.
std::size_t line_of(const std::vector<std::string>& lines, const std::string& heading)
{
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != heading)
        ++i;
    return i;
}

// Manual page source as the text it shows: the escapes of its dialogue made characters.
std::string shown(std::string roff)
{
    const std::pair<std::string, std::string> escapes[] = {{"\\-", "-"}, {"\\(aq", "'"}, {"\\en", "\\n"}, {"\\&", ""}};
    for (const auto& [escape, character] : escapes)
        for (std::size_t at = roff.find(escape); at != std::string::npos; at = roff.find(escape, at + character.size()))
            roff.replace(at, escape.size(), character);
    return roff;
}

// `text` less the spaces at the end of each line.
std::string trimmed(const std::string& text)
{
    std::string lines;
    for (const std::string& line : lines_of(text))
        lines += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    return lines;
}

// `text` with each run of white space made one space, so that a sentence may wrap
// anywhere.
std::string joined(const std::string& text)
{
    std::string words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words += (words.empty() ? "" : " ") + word;
    return words;
}

// The text that line `line` of the manual page quotes in bold (.B "...", .BR "...",
// .RB ( "..."), or an empty one.
std::string bold_quote(const std::string& line)
{
    for (const char* macro : {".B \"", ".BR \"", ".RB ( \""}) {
        const std::string opening = macro;
        if (line.compare(0, opening.size(), opening) == 0)
            return line.substr(opening.size(), line.find('"', opening.size()) - opening.size());
    }
    return "";
}

// A screen of the dialogue taken apart: what was typed after the prompts, each answer
// with its line end, and what roster wrote.
struct typed_and_written {
    std::string input;
    std::string output;
};

// `screen` taken apart at the prompts after which a user types.
typed_and_written taken_apart(const std::string& screen)
{
    const std::string prompts[] = {text::choose, text::name.substr(1), text::number.substr(1),
                                   text::average.substr(1), text::remove};
    typed_and_written parts;
    for (const std::string& line : lines_of(screen)) {
        const std::string* typed_after = nullptr;
        for (const std::string& prompt : prompts)
            if (line.size() > prompt.size() && line.compare(0, prompt.size(), prompt) == 0)
                typed_after = &prompt;
        if (typed_after != nullptr) {
            parts.output += *typed_after;
            parts.input += line.substr(typed_after->size()) + "\n";
        } else {
            parts.output += line + "\n";
        }
    }
    return parts;
}

}  // namespace

// README's example is the screen as it is: the answers typed after its prompts, given to
// roster (with an argument, --help, which it ignores), give the example's text less
// those answers and their line ends, byte for byte, and status 1.
TEST(Documents, ReadmesExampleIsWhatRosterShows)
{
    const std::vector<std::string> readme = lines_of(source_file("README.md"));
    const std::string screen = block(readme, line_of(readme, "## An example"), "```", "```");
    ASSERT_FALSE(screen.empty()) << "README.md has no example under \"## An example\"";
    const typed_and_written example = taken_apart(screen);
    ASSERT_FALSE(example.input.empty()) << "README's example types nothing after a prompt";
    setup how = expecting(example.output);
    how.argument = "--help";
    const session s = run(example.input, how);
    EXPECT_TRUE(ends(s, 1));
    EXPECT_EQ(s.out, example.output) << "README's example is not what roster shows";
}

// The manual page's menu is the program's, but for the spaces at the ends of its lines.
TEST(Documents, ManualPagesMenuIsTheProgramsMenu)
{
    const std::vector<std::string> manual = lines_of(source_file("man/roster.1.in"));
    const std::string menu = shown(block(manual, line_of(manual, ".SS The menu"), ".EX", ".EE"));
    ASSERT_FALSE(menu.empty()) << "the manual page shows no menu under \".SS The menu\"";
    EXPECT_EQ(menu, trimmed(text::banner + text::entries + "\n"));
}

// Each prompt and message that the manual page quotes in its account of the menu is
// written by roster, in a session that asks every question and gives every message.
TEST(Documents, ManualPagesQuotedTextsAreWrittenByRoster)
{
    const std::vector<std::string> manual = lines_of(source_file("man/roster.1.in"));
    const std::size_t from = line_of(manual, ".SS The menu");
    const std::size_t to = line_of(manual, ".SS Wrong answers");
    const session s = run("1 Ann 7 17.5\n2 9\n2 7\n3\n5\n");
    ASSERT_TRUE(ends(s, 1));
    int quotes = 0;
    for (std::size_t i = from; i < to && i < manual.size(); ++i) {
        const std::string quote = shown(bold_quote(manual[i]));
        if (quote.empty())
            continue;
        ++quotes;
        EXPECT_NE(s.out.find(quote), std::string::npos)
            << "the manual page quotes \"" << quote << "\", which roster does not write:\n"
            << s.out;
    }
    EXPECT_GE(quotes, 6) << "the manual page's account of the menu quotes fewer texts than it has prompts and messages";
}

// The manual page's example, its command's answers given to roster, lists what the
// manual page says it lists.
TEST(Documents, ManualPagesExampleListsWhatItSays)
{
    const std::vector<std::string> manual = lines_of(source_file("man/roster.1.in"));
    const std::size_t examples = line_of(manual, ".SH EXAMPLES");
    const std::string command = shown(block(manual, examples, ".EX", ".EE"));
    const std::string opening = "printf '";
    const std::string closing = "' | roster\n";
    ASSERT_TRUE(command.size() > opening.size() + closing.size() && command.compare(0, opening.size(), opening) == 0 &&
                command.compare(command.size() - closing.size(), closing.size(), closing) == 0)
        << "the manual page's example is not printf '...' | roster: " << command;
    std::string input = command.substr(opening.size(), command.size() - opening.size() - closing.size());
    for (std::size_t at = input.find("\\n"); at != std::string::npos; at = input.find("\\n", at + 1))
        input.replace(at, 2, "\n");
    std::size_t listing_at = examples;
    while (listing_at < manual.size() && manual[listing_at] != ".EE")
        ++listing_at;
    const std::string listing = shown(block(manual, listing_at, ".EX", ".EE"));
    ASSERT_FALSE(listing.empty()) << "the manual page's example shows no listing";
    const session s = run(input);
    EXPECT_TRUE(ends(s, 1));
    EXPECT_NE(s.out.find(text::choose + listing), std::string::npos)
        << "roster's listing is not the manual page's:\n"
        << listing << "roster wrote:\n"
        << s.out;
}

namespace cases {

// A figure that a document gives for a limit.
struct stated {
    const char* name;
    const char* document;
    const char* before;  // the words before the figure, and after it
    const char* after;
    std::size_t figure;
};

}  // namespace cases

using cases::stated;

// Every figure that README and the manual page give for a limit is the program's.
const stated figures[] = {
    {"ReadmeLongestName", "README.md", "one word of 1 to ", " bytes", longest_name},
    {"ReadmeLatinLetters", "README.md", "): ", " Latin letters", longest_name},
    {"ReadmeLongestAnswer", "README.md", "longer than ", " bytes is refused", longest_answer},
    {"ManualLongestName", "man/roster.1.in", "one word of 1 to ", " bytes", longest_name},
    {"ManualAtMost", "man/roster.1.in", "at most ", " bytes", longest_name},
    {"ManualLatinLetters", "man/roster.1.in", "That is ", " Latin letters", longest_name},
    {"ManualLongestAnswer", "man/roster.1.in", "longer than ", " bytes is refused", longest_answer},
};

class Figures : public testing::TestWithParam<stated> {};

TEST_P(Figures, AreTheProgramsLimits)
{
    const stated& f = GetParam();
    const std::string text = joined(source_file(f.document));
    const std::string before = f.before;
    int found = 0;
    for (std::size_t at = text.find(before); at != std::string::npos; at = text.find(before, at + 1)) {
        const std::size_t digits = at + before.size();
        const std::size_t end = text.find_first_not_of("0123456789", digits);
        if (end == digits || end == std::string::npos || text.compare(end, std::strlen(f.after), f.after) != 0)
            continue;
        ++found;
        EXPECT_EQ(std::stoul(text.substr(digits, end - digits)), f.figure)
            << f.document << " says \"" << text.substr(at, end - at) << f.after << "\"";
    }
    EXPECT_GT(found, 0) << f.document << " no longer says \"" << f.before << "N" << f.after << "\"";
}

INSTANTIATE_TEST_SUITE_P(Documents, Figures, testing::ValuesIn(figures), cases::named<stated>);

namespace {

// `code` in UTF-8, a surrogate as the three bytes that would name it.
std::string utf8_of(unsigned long code)
{
    auto byte = [](unsigned long value) { return static_cast<char>(value); };
    if (code < 0x80)
        return {byte(code)};
    if (code < 0x800)
        return {byte(0xc0 | code >> 6), byte(0x80 | (code & 0x3f))};
    if (code < 0x10000)
        return {byte(0xe0 | code >> 12), byte(0x80 | (code >> 6 & 0x3f)), byte(0x80 | (code & 0x3f))};
    return {byte(0xf0 | code >> 18), byte(0x80 | (code >> 12 & 0x3f)), byte(0x80 | (code >> 6 & 0x3f)),
            byte(0x80 | (code & 0x3f))};
}

// The refusals of session.hpp that depend on no character, and U+001B's at a terminal,
// as README quotes them: without their line feeds.
std::vector<std::string> fixed_refusals()
{
    std::vector<std::string> refusals;
    for (const std::string& refusal :
         {text::refused_choice, text::refused_number, text::refused_average, text::refused_long_name,
          text::refused_not_utf8, text::refused_not_utf8_typed, text::refused_cut_utf16, text::without("001B", text::keys)})
        refusals.push_back(refusal.substr(2, refusal.size() - 3));
    return refusals;
}

// The texts of `document` quoted in backquotes that begin with "Please ".
std::vector<std::string> quoted_refusals(const std::string& document)
{
    std::vector<std::string> quotes;
    for (std::size_t at = document.find("`Please "); at != std::string::npos; at = document.find("`Please ", at + 1))
        quotes.push_back(document.substr(at + 1, document.find('`', at + 1) - at - 1));
    return quotes;
}

// True when `quote` is one of `refusals`, or the beginning of one where it ends in "...".
bool among(const std::string& quote, const std::vector<std::string>& refusals)
{
    const bool cut = quote.size() > 3 && quote.compare(quote.size() - 3, 3, "...") == 0;
    const std::string said = cut ? quote.substr(0, quote.size() - 3) : quote;
    return std::any_of(refusals.begin(), refusals.end(), [&](const std::string& refusal) {
        return cut ? refusal.compare(0, said.size(), said) == 0 : refusal == said;
    });
}

}  // namespace

// Each refusal that README quotes (`Please ...`) is roster's: one of session.hpp's, the
// beginning of one where the quote ends in "...", or else the refusal that roster gives
// a name made of the character it names, after "Ann" unless it is about the beginning.
TEST(Documents, ReadmesQuotedRefusalsAreRosters)
{
    const std::vector<std::string> quotes = quoted_refusals(joined(source_file("README.md")));
    const std::vector<std::string> refusals = fixed_refusals();
    for (const std::string& quote : quotes) {
        const std::size_t code_at = quote.find("U+");
        if (among(quote, refusals))
            continue;
        if (code_at == std::string::npos) {
            ADD_FAILURE() << "README quotes \"" << quote << "\", which is no refusal of tests/session.hpp";
            continue;
        }
        const std::string character = utf8_of(std::stoul(quote.substr(code_at + 2), nullptr, 16));
        const std::string name = quote.find("begin") != std::string::npos ? character : "Ann" + character;
        const session s = run("1 " + name + "\n5\n");
        EXPECT_TRUE(ends(s, 1));
        EXPECT_NE(s.out.find("\n " + quote + "\n"), std::string::npos)
            << "README quotes \"" << quote << "\", which roster does not write for the name " << testing::PrintToString(name)
            << "; it wrote:\n"
            << s.out;
    }
    EXPECT_GE(quotes.size(), 5U) << "README quotes fewer refusals than it has kinds of them";
}

// The fuzzing seeds that stand at the limits stand at the program's: every name that
// fuzz/seeds/edge-lengths adds is of the longest name's length or one byte longer, and
// fuzz/seeds/long-tokens holds an answer longer than the longest one read.
TEST(Documents, FuzzSeedsStandAtTheLimits)
{
    std::string off;
    bool longest = false;
    bool longer = false;
    for (const std::string& line : lines_of(source_file("fuzz/seeds/edge-lengths"))) {
        std::istringstream words(line);
        std::string choice;
        std::string name;
        if (!(words >> choice >> name) || choice != "1")
            continue;
        longest = longest || name.size() == longest_name;
        longer = longer || name.size() == longest_name + 1;
        if (name.size() != longest_name && name.size() != longest_name + 1)
            off += " " + std::to_string(name.size());
    }
    EXPECT_TRUE(off.empty() && longest && longer)
        << "fuzz/seeds/edge-lengths does not stand at the longest name, " << longest_name
        << " bytes (longest_name): it must add names of " << longest_name << " and " << longest_name + 1
        << " bytes and no others" << (off.empty() ? "" : "; it adds names of bytes:" + off);
    std::size_t most = 0;
    std::istringstream tokens(source_file("fuzz/seeds/long-tokens"));
    for (std::string word; tokens >> word;)
        most = std::max(most, word.size());
    EXPECT_GT(most, longest_answer) << "fuzz/seeds/long-tokens holds no answer longer than the longest, "
                                    << longest_answer << " bytes (longest_answer): its longest is " << most;
}
