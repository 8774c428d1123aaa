// roster: keeps a roster of students (name, student number, average mark) for one
// run, worked through a numbered menu on standard input and output.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <new>
#include <system_error>

namespace {

// ---- How the run ends ------------------------------------------------------
//
// Every end of the run is decided here. A normal end (choice 5, the end of input)
// has exit status 1. Trouble (a failed read or write, memory running out) is never
// passed off as a normal end: it is named on standard error and the status is 2.
// The reason given is that of the call that failed first, kept before anything else
// can change `errno`.

// Ends the run with status 2 after one line on standard error naming what failed,
// and the system's reason for `error` when there is one.
[[noreturn]] void trouble(const char* what, int error = 0)
{
    std::cout.flush();  // whatever can still be shown is shown first
    std::cerr << "roster: " << what;
    if (error != 0)
        std::cerr << ": " << std::strerror(error);
    std::cerr << std::endl;
    std::exit(2);
}

// Gets everything written so far to standard output, or ends the run as trouble.
void deliver()
{
    if (!std::cout.flush())
        trouble("standard output", errno);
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

// Ends the run when standard input has nothing more to give: trouble when a read
// failed, otherwise a normal end on a line of its own, left for the shell's prompt.
// libc++ reads through C's `stdin` and marks a failed read there, so both are asked.
[[noreturn]] void endofinput()
{
    if (std::cin.bad() || std::ferror(stdin) != 0)
        trouble("standard input", errno);
    std::cout << '\n';
    finish();
}

// ---- Reading answers -------------------------------------------------------
//
// Every answer the user types goes through `take`, so a wrong answer is met the
// same way everywhere: it is refused with a message, the rest of its line is
// dropped and the question is asked again. An answer is taken whole or not at all.

const std::size_t longest = 255;  // the longest answer read; a longer one is refused

// True for the bytes that separate answers: space, tab, line feed, carriage return,
// vertical tab and form feed.
bool blank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads the next answer, the bytes up to a blank or the end of input, into `word`,
// zero-terminated, and returns its length; more than `longest` for an answer that goes
// on longer. The blank after it stays unread. At the end of input the run ends.
std::size_t readanswer(char (&word)[longest + 1])
{
    deliver();  // the question is on screen before the program waits for its answer
    int c = std::cin.get();
    while (blank(c))
        c = std::cin.get();
    if (c == std::char_traits<char>::eof())
        endofinput();
    std::size_t length = 0;
    for (; c != std::char_traits<char>::eof() && !blank(c); c = std::cin.get()) {
        if (length == longest)
            return length + 1;
        word[length++] = static_cast<char>(c);
    }
    word[length] = '\0';
    if (c != std::char_traits<char>::eof())
        std::cin.unget();
    return length;
}

// Reads one answer and gives it to `accept`, which stores it if it is acceptable.
// True for an accepted answer; false after refusing it with `refusal`.
template <class Accept>
bool take(const char* refusal, Accept accept)
{
    char word[longest + 1];
    const std::size_t length = readanswer(word);
    if (length <= longest && accept(word, word + length))
        return true;
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    std::cout << refusal << lineend;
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

// True, with the number in `value`, when the answer from `word` to `end` is a whole
// number in the range of `int`: an optional sign and decimal digits.
bool whole(const char* word, const char* end, int& value)
{
    const char* start = sign(word, end);
    if (start == end || digits(start, end) != end)
        return false;
    return std::from_chars(*word == '+' ? start : word, end, value).ec == std::errc();
}

// Reads a whole number in the range of `int`; a wrong answer is met with `refusal`.
bool take(int& value, const char* refusal = "\n Please type a whole number from -2147483648 to 2147483647.")
{
    return take(refusal, [&](const char* word, const char* end) { return whole(word, end, value); });
}

// True when the answer from `word` to `end` is a decimal number: an optional sign,
// digits with an optional decimal point (one digit at least), an optional exponent.
bool decimal(const char* word, const char* end)
{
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

// Reads a decimal number that fits in single precision. A value too small to hold is
// taken as the nearest one that can be held, down to 0.
bool take(float& value)
{
    return take("\n Please type a number such as 17.5 for the average.", [&](const char* word, const char* end) {
        if (!decimal(word, end))
            return false;
        // strtof reads by the C locale, which this program never changes: its decimal
        // point is '.', whatever the user's own locale says.
        const float number = std::strtof(word, nullptr);
        if (!std::isfinite(number))
            return false;
        value = number;
        return true;
    });
}

const char32_t malformed = 0xffffffff;  // what `decode` gives for bytes that are not UTF-8

// Decodes the UTF-8 character at `p` and moves `p` past it. Gives `malformed` for a
// sequence cut short, one longer than it needs to be, a surrogate, or a value above
// U+10FFFF.
char32_t decode(const char*& p, const char* end)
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
        if (p == end || (static_cast<unsigned char>(*p) & 0xc0U) != 0x80)
            return malformed;
        code = code << 6U | (static_cast<unsigned char>(*p) & 0x3fU);
    }
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return malformed;
    return code;
}

// A stretch of code points, both ends included.
struct range {
    char32_t low;
    char32_t high;
};

// The characters a name may not hold, as Unicode 15 has them, in ascending order: the
// control characters (C0, DEL and C1), which can command a terminal; the White_Space
// characters of PropList.txt, which make one name look like several words or lines; the
// Default_Ignorable_Code_Point characters of DerivedCoreProperties.txt, which are
// invisible or reorder the line (the bidirectional controls among them); and the
// noncharacters U+FDD0-U+FDEF of PropList.txt. Left out of the ignorable ones: the
// joiners U+200C and U+200D, the Mongolian free variation selectors and vowel separator
// U+180B-U+180F and the variation selectors U+FE00-U+FE0F and U+E0100-U+E01EF, without
// which some scripts and emoji cannot be written.
const range refused[] = {
    {0x0000, 0x001f},    // C0 controls
    {0x007f, 0x00a0},    // DEL, C1 controls (U+0085 is also white space), no-break space
    {0x00ad, 0x00ad},    // soft hyphen
    {0x034f, 0x034f},    // combining grapheme joiner
    {0x061c, 0x061c},    // Arabic letter mark
    {0x115f, 0x1160},    // Hangul fillers
    {0x1680, 0x1680},    // Ogham space mark
    {0x17b4, 0x17b5},    // Khmer inherent vowels
    {0x2000, 0x200b},    // spaces, zero width space
    {0x200e, 0x200f},    // left-to-right and right-to-left marks
    {0x2028, 0x202f},    // line and paragraph separators, embeddings and overrides, narrow space
    {0x205f, 0x206f},    // medium mathematical space, word joiner, invisible operators, isolates
    {0x3000, 0x3000},    // ideographic space
    {0x3164, 0x3164},    // Hangul filler
    {0xfdd0, 0xfdef},    // noncharacters
    {0xfeff, 0xfeff},    // zero width no-break space (byte order mark)
    {0xffa0, 0xffa0},    // halfwidth Hangul filler
    {0xfff0, 0xfff8},    // reserved, default ignorable
    {0x1bca0, 0x1bca3},  // shorthand format controls
    {0x1d173, 0x1d17a},  // musical format controls
    {0xe0000, 0xe00ff},  // tags
    {0xe01f0, 0xe0fff},  // reserved, default ignorable
};

// True for the characters a name may not hold: those above, and the noncharacters at
// the end of every plane (U+FFFE, U+FFFF, U+1FFFE, ... U+10FFFF), which Unicode keeps
// for a program's own use and never for text.
bool forbidden(char32_t code)
{
    if ((code & 0xfffeU) == 0xfffeU)
        return true;
    for (const range& r : refused) {
        if (code < r.low)
            return false;
        if (code <= r.high)
            return true;
    }
    return false;
}

// Reads a name of 1 to 19 bytes of UTF-8 text into `name`, kept byte for byte. A name
// that is not UTF-8, or holds a character that a name may not hold, is refused.
bool take(char (&name)[20])
{
    const char* refusal =
        "\n Please type the name as one word of visible UTF-8 characters: at most 19 Latin letters,"
        " fewer accented or non-Latin ones.";
    return take(refusal, [&](const char* word, const char* end) {
        const std::size_t length = static_cast<std::size_t>(end - word);
        if (length >= sizeof name)
            return false;
        for (const char* p = word; p != end;) {
            const char32_t code = decode(p, end);
            if (code == malformed || forbidden(code))
                return false;
        }
        std::memcpy(name, word, length);
        name[length] = '\0';
        return true;
    });
}

// Writes `prompt` and reads the answer into `field`, asking until it is acceptable.
template <class Field>
void ask(const char* prompt, Field& field)
{
    do
        std::cout << prompt;
    while (!take(field));
}

}  // namespace

// ---- Student records -------------------------------------------------------

// One student of the roster, a link in the roster's circle.
class stud {
    friend class linklist;

    char name[20];  // one word of at most 19 bytes, zero-terminated
    int numstud;    // student number; the key for removal, not necessarily unique
    float ave;      // average mark
    stud* next;     // the record after this one in the circle
};

// ---- The roster ------------------------------------------------------------

// The students of this run in order of entry, as a circle of records: `last`
// links back to `first`. The roster owns its records, so it is never copied.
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

// Makes an empty roster.
linklist::linklist() : first(nullptr), last(nullptr) {}

// Asks for one student and appends it after the latest one.
void linklist::insert()
{
    stud* curstud = new (std::nothrow) stud;
    if (curstud == nullptr)
        trouble("out of memory");
    ask("\n Insert neme :", curstud->name);
    ask("\n insert number student :", curstud->numstud);
    ask("\n Insert ave :", curstud->ave);

    if (first == nullptr)
        first = curstud;
    else
        last->next = curstud;
    last = curstud;
    last->next = first;
}

// Writes every student, one line each in order of entry, or says there are none.
void linklist::display() const
{
    if (first == nullptr) {
        std::cout << " Do not find any student!";
        return;
    }
    const stud* curstud = first;
    do {
        std::cout << curstud->name << " / " << curstud->numstud << " // "
                  << curstud->ave << lineend;
        curstud = curstud->next;
    } while (curstud != first);
}

// ---- Removal ---------------------------------------------------------------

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

// ---- Menu and command loop -------------------------------------------------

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
    } while (!take(select, "\n Please choose 1, 2, 3 or 5."));
    return select;
}

// Runs the menu until the user chooses 5, which ends the run with status 1.
int main()
{
    std::ios::sync_with_stdio(false);  // the streams need not keep in step with C's stdio,
                                       // so a library may buffer them in blocks of its own
    std::cin.tie(nullptr);             // every read delivers the output first itself
    linklist testlist;
    int no;  // the student number to remove
    for (;;) {
        switch (menu()) {
        case 1:
            testlist.insert();
            break;
        case 2:
            ask("Please insert number of student for delete : ", no);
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
