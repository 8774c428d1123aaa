// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
/* The benchmark's yardstick: roster's dialogue written plainly in C with stdio, for
 * well-formed answers only. It writes the same bytes as roster and flushes at the same
 * points (each line end, and each read with output waiting), so it makes the same write
 * calls; bench/run.py compares roster's instructions and CPU time with it. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct stud {
    char name[20];
    int numstud;
    float ave;
    struct stud* next;
};

static struct stud* first; /* the earliest student; null when there are none */
static struct stud* last;  /* the latest student */

/* Ends a line of output and delivers it. */
static void lineend(void)
{
    putchar('\n');
    fflush(stdout);
}

/* Delivers the output, then reads one answer with `format`; ends at the end of input. */
static void answer(const char* format, void* field)
{
    fflush(stdout);
    if (scanf(format, field) != 1) {
        putchar('\n');
        fflush(stdout);
        exit(1);
    }
}

static void insert(void)
{
    struct stud* s = malloc(sizeof *s);
    if (s == NULL)
        exit(2);
    fputs("\n Insert neme :", stdout);
    answer("%19s", s->name);
    fputs("\n insert number student :", stdout);
    answer("%d", &s->numstud);
    fputs("\n Insert ave :", stdout);
    answer("%f", &s->ave);
    if (first == NULL)
        first = s;
    else
        last->next = s;
    last = s;
    last->next = first;
}

static void display(void)
{
    const struct stud* s = first;
    if (first == NULL) {
        fputs(" Do not find any student!", stdout);
        return;
    }
    do {
        printf("%s / %d // %g", s->name, s->numstud, (double)s->ave);
        lineend();
        s = s->next;
    } while (s != first);
}

static void del(int no)
{
    struct stud* s = first;
    struct stud* before = last;
    if (first == NULL)
        return;
    while (s->numstud != no) {
        if (s == last) {
            fputs("\n The number student is not here!", stdout);
            return;
        }
        before = s;
        s = s->next;
    }
    if (s == first && s == last) {
        first = last = NULL;
    } else if (s == first) {
        first = s->next;
        last->next = first;
    } else {
        before->next = s->next;
        if (s == last)
            last = before;
    }
    free(s);
}

int main(void)
{
    for (;;) {
        int select;
        int no;
        lineend();
        fputs("    -------------------* MENU *-------------------", stdout);
        lineend();
        fputs("1. Insert student.\n2. Delete student.\n3. Display all student.\n5. Exit.\n\n\n Pleas select a prosses : ",
              stdout);
        answer("%d", &select);
        switch (select) {
        case 1:
            insert();
            break;
        case 2:
            fputs("Please insert number of student for delete : ", stdout);
            answer("%d", &no);
            del(no);
            break;
        case 3:
            display();
            break;
        case 5:
            fflush(stdout);
            exit(1);
        default:
            break;
        }
    }
}
