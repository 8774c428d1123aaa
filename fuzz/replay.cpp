// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// Runs the in-process harness (fuzz/harness.cpp) once on each file named, as a fuzzer
// would on an input it found, with any compiler and no fuzzer: the contributor's loop
// builds it, so that a change to src/main.cpp that breaks the harness fails there.
//
// Usage: roster_replay FILE...   Exits 0 once every file has run, 2 naming a file that
// could not be read; a fault of the program or the harness ends it as it would the
// fuzzer (an abort, a sanitizer's report).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (!file.is_open() || file.bad()) {  // an unopened file reads as empty
            std::fprintf(stderr, "roster_replay: cannot read %s\n", argv[i]);
            return 2;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    return 0;
}
