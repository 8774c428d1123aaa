// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// Runs roster's whole dialogue on one input inside the fuzzer's own process, in the
// LLVMFuzzerTestOneInput convention that libFuzzer and AFL++ both drive: the input is
// standard input, standard output is thrown away, and each end of the run (choice 5,
// the end of input, trouble) returns here instead of ending the process.
//
// The program is src/main.cpp as it is, included here with its `main` renamed
// `roster_main` and ROSTER_INPROCESS defined, so that it keeps the streams' buffers
// given here, and linked with --wrap=exit, so that its calls to exit come to
// `__wrap_exit` below, which jumps back to the input's start with longjmp. Standard
// input is the program's own input buffer, reading the input's bytes from a file in
// memory as it reads any file: byte order marks, UTF-16 and all. The jump is sound
// because every frame it leaves (the command loop, the menu, the dialogues, the reading
// routines) holds only objects without destructors: the roster of two pointers, the
// empty holder of the streams' buffers, character arrays, the lambdas of the reading
// routines; and the program calls exit only once any stream operation in progress has
// finished (CI's lint step checks the first with fuzz/frames.query). What a run leaves
// behind is put back before the next: the streams' buffers and states, and the records
// still in the roster, which the program leaves for the process's end to release.
#include "main.cpp"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <streambuf>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// ---- The end of a run ---------------------------------------------------------

std::jmp_buf ending;   // where an end of the run returns to
bool running = false;  // true while the dialogue runs

// ---- The records a run keeps --------------------------------------------------
//
// The program allocates its records, and nothing else, with new (std::nothrow); those
// still allocated when a run ends are released after it. The list grows with malloc, so
// that keeping it allocates nothing through operator new.

void** kept = nullptr;  // the records of this run not yet released
std::size_t count = 0;  // how many
std::size_t room = 0;   // how many `kept` can hold

// Makes room in `kept` for `more` records; false when there is no memory for it.
bool reserve(std::size_t more)
{
    void* grown = std::realloc(static_cast<void*>(kept), more * sizeof *kept);
    if (grown == nullptr)
        return false;
    kept = static_cast<void**>(grown);
    room = more;
    return true;
}

// Notes a record allocated during a run; false when there is no memory for the note.
bool keep(void* record)
{
    if (count == room && !reserve(room * 2))
        return false;
    kept[count++] = record;
    return true;
}

// Forgets `block` if it is a record of this run, before it is released.
void forget(void* block)
{
    for (std::size_t i = count; i > 0; --i) {
        if (kept[i - 1] == block) {
            kept[i - 1] = kept[--count];
            return;
        }
    }
}

// Releases the records that the run left allocated.
void release()
{
    for (std::size_t i = 0; i < count; ++i)
        std::free(kept[i]);
    count = 0;
}

// Standard input of a run, over the file in memory that is file descriptor 0.
std::optional<channel> input;

// Standard output of a run: everything written is thrown away.
class discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char* /*text*/, std::streamsize n) override { return n; }
};

}  // namespace

// ---- The free store ------------------------------------------------------------
//
// Every form of new and delete goes to malloc and free, so that the sanitizers see one
// kind of allocation throughout; new (std::nothrow) during a run also keeps the record.

namespace {

// A block of `size` bytes from malloc, or null; a request for none still gets a block of
// its own, as new must give.
void* allocate(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    void* block = allocate(size);
    if (block != nullptr && running && !keep(block)) {
        std::free(block);
        return nullptr;
    }
    return block;
}

void* operator new(std::size_t size)
{
    void* block = allocate(size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept { return allocate(size); }

void operator delete(void* block) noexcept
{
    if (running)
        forget(block);
    std::free(block);
}

void operator delete(void* block, std::size_t /*size*/) noexcept { operator delete(block); }
void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept { operator delete(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept { std::free(block); }

// ---- The fuzzer's entry points -------------------------------------------------

extern "C" [[noreturn]] void __real_exit(int status);

// The program's exit: during a run, back to the start of the input; otherwise the
// process's own exit.
extern "C" [[noreturn]] void __wrap_exit(int status)
{
    if (!running)
        __real_exit(status);
    std::longjmp(ending, 1);
}

// Prepares the process before any run. The standard streams leave C's stdio once, so
// that the program's own call at each run changes no buffer and each run gets its own;
// and the list of records has room for more than most inputs add, so that a run seldom
// takes a path that the same input did not take the first time.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    std::ios::sync_with_stdio(false);
    const int memory = memfd_create("roster-input", 0);  // 0 itself when standard input was closed
    if (memory < 0 || (memory != 0 && (dup2(memory, 0) != 0 || close(memory) != 0)) || !reserve(4096))
        std::abort();
    return 0;
}

// Runs the dialogue on `data` as its whole standard input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (ftruncate(0, 0) != 0 || pwrite(0, data, size, 0) != static_cast<ssize_t>(size) || lseek(0, 0, SEEK_SET) != 0)
        std::abort();
    input.emplace(0);
    discard output;
    std::streambuf* const stdinbuf = std::cin.rdbuf(&*input);
    std::streambuf* const stdoutbuf = std::cout.rdbuf(&output);
    std::cin.clear();
    std::cout.clear();
    running = true;
    if (setjmp(ending) == 0)
        roster_main();
    running = false;
    release();
    std::cin.rdbuf(stdinbuf);
    std::cout.rdbuf(stdoutbuf);
    input.reset();
    return 0;
}
