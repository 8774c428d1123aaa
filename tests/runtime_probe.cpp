// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// Tells whether the C++ runtime can still report memory running out under the limits
// it was started with: takes small blocks with new (std::nothrow), as roster takes its
// records, until one comes back null, and then ends with status 0. A runtime that
// cannot report it once the heap is full ends the process its own way instead
// (std::terminate), and so would roster under the same limits. The probe holds a page
// more data of its own than roster does (size(1) shows under 3 KiB of data and bss for
// roster), so that where the probe copes, roster's runtime has at least as much room.
#include <cstddef>
#include <new>

volatile char ballast[4096];  // more than roster's own data and bss

char* volatile latest;  // the latest block, kept where the compiler cannot leave it out

int main()
{
    ballast[0] = 1;
    for (;;) {
        char* const block = new (std::nothrow) char[40];
        if (block == nullptr)
            return 0;
        latest = block;
    }
}
