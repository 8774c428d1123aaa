// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
/* The floor under any program with roster's dialogue: it makes only roster's write calls,
 * of the same sizes, from one buffer that already holds roster's output, and does
 * nothing else. Usage: floor OUTPUT SIZES, where OUTPUT is what roster wrote and SIZES
 * the size of each of its write calls, one a line. */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    FILE* output;
    FILE* sizes;
    char* text;
    long length;
    long* size;
    long count = 0;
    long room = 1024;
    long at = 0;
    if (argc != 3 || (output = fopen(argv[1], "rb")) == NULL || (sizes = fopen(argv[2], "r")) == NULL)
        return 2;
    fseek(output, 0, SEEK_END);
    length = ftell(output);
    rewind(output);
    text = malloc((size_t)length + 1);
    if (text == NULL || fread(text, 1, (size_t)length, output) != (size_t)length)
        return 2;
    size = malloc((size_t)room * sizeof *size);
    while (size != NULL && fscanf(sizes, "%ld", &size[count]) == 1)
        if (++count == room)
            size = realloc(size, (size_t)(room *= 2) * sizeof *size);
    if (size == NULL)
        return 2;
    for (long i = 0; i < count && at + size[i] <= length; at += size[i++])
        if (write(1, text + at, (size_t)size[i]) != size[i])
            return 2;
    return 1;
}
