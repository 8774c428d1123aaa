// roster: keeps a roster of students (name, student number, average mark) for one
// run, worked through a numbered menu on standard input and output.

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <limits>
#include <string>

// ---- Reading answers -------------------------------------------------------
//
// Every answer the user types goes through `take`, so a wrong answer is met the
// same way everywhere: it is refused with a message, the rest of its line is
// dropped and the question is asked again. The end of input ends the run.

// Reads one answer with `extract`, which reports whether the answer is acceptable.
// True for an accepted answer; false after refusing it with `refusal`.
template <class Extract>
bool take(Extract extract, const char* refusal)
{
    // Skipping the blanks before the answer, as every extraction does, shows whether
    // any input is left.
    if (!std::istream::sentry(std::cin)) {
        std::cout << std::endl;   // leave the shell prompt a line of its own
        std::exit(1);
    }
    if (extract())
        return true;
    std::cin.clear();
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    std::cout << refusal << std::endl;
    return false;
}

// Reads a whole number in the range of `int`; "12abc" gives 12 and leaves "abc".
bool take(int& value)
{
    return take([&] { return static_cast<bool>(std::cin >> value); },
                "\n Please type a whole number from -2147483648 to 2147483647.");
}

// Reads a finite real number; overflowing values and words such as nan are refused.
bool take(float& value)
{
    return take([&] { return std::cin >> value && std::isfinite(value); },
                "\n Please type a number such as 17.5 for the average.");
}

// Reads a name of at most 19 characters into `word`; a longer word is refused.
bool take(char (&word)[20])
{
    return take([&] {
        std::cin >> std::setw(sizeof word) >> word;
        const int after = std::cin.peek();
        return after == std::char_traits<char>::eof() || std::isspace(after);
    }, "\n Please type the name as one word of at most 19 characters.");
}

// Writes `prompt` and reads the answer into `field`, asking until it is acceptable.
template <class Field>
void ask(const char* prompt, Field& field)
{
    do
        std::cout << prompt;
    while (!take(field));
}

// ---- Student records -------------------------------------------------------

// One student of the roster, a link in the roster's circle.
class stud {
    friend class linklist;

    char name[20];   // one word of at most 19 characters, zero-terminated
    int numstud;     // student number; the key for removal, not necessarily unique
    float ave;       // average mark
    stud* next;      // the record after this one in the circle
};

// ---- The roster ------------------------------------------------------------

// The students of this run in order of entry, as a circle of records: `last`
// links back to `first`. The roster owns its records.
class linklist {
    stud* first;   // the earliest record still here; null when the roster is empty
    stud* last;    // the latest record; null when the roster is empty

public:
    linklist();
    void insert();
    void display();
    void del(int no);
};

// Makes an empty roster.
linklist::linklist() : first(nullptr), last(nullptr) {}

// Asks for one student and appends it after the latest one.
void linklist::insert()
{
    stud* curstud = new stud;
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
void linklist::display()
{
    if (first == nullptr) {
        std::cout << " Do not find any student!";
        return;
    }
    stud* curstud = first;
    do {
        std::cout << curstud->name << " / " << curstud->numstud << " // "
                  << curstud->ave << std::endl;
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
    stud* temp = last;   // the record before `curstud` in the circle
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

// Writes the menu and returns the choice typed.
int menu()
{
    int select;
    do {
        std::cout << std::endl;
        std::cout << "    -------------------* MENU *-------------------" << std::endl;
        std::cout << "1. Insert student.\n"
                     "2. Delete student.\n"
                     "3. Display all student.\n"
                     "5. Exit.\n"
                     "\n\n Pleas select a prosses : ";
    } while (!take(select));
    return select;
}

// Runs the menu until the user chooses 5, which ends the run with status 1.
int main()
{
    std::ios::sync_with_stdio(false);   // read and write in blocks, not through C stdio
    linklist testlist;
    int no;   // the student number to remove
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
            std::exit(1);
        default:
            break;
        }
    }
}
