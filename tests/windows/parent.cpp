// SPDX-FileCopyrightText: 2026 the roster authors
// SPDX-License-Identifier: MIT
// Starts roster.exe as a Windows program may start it, in ways that only Windows
// itself can arrange, for the tests that run the Windows build under wine. The test sets
// ROSTER_PARENT to one of the ways below and ROSTER_CHILD to roster.exe's Windows path;
// this program passes on its own standard input as the way says, and ends with roster's
// exit status, or 3 when it could not start it.
//   zero      standard input a pipe into which every line is written after a write of
//             no bytes
//   message   standard input a named pipe read in message mode, a message a line
//   byte      standard input a named pipe read in byte mode, written a line at a time
//   nul       standard input the NUL device
//   conout    standard output the console, opened for writing alone (CONOUT$)
//   raw       standard input the console, with line input and echo turned off
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Ends the program with status 3 after saying what failed.
[[noreturn]] void failed(const char* what)
{
    std::fprintf(stderr, "roster_parent: %s failed (error %lu)\n", what, GetLastError());
    std::exit(3);
}

// An inheritable copy of `handle`.
HANDLE inheritable(HANDLE handle)
{
    HANDLE copy = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS) == 0)
        failed("DuplicateHandle");
    return copy;
}

// Starts roster.exe with the given standard streams.
PROCESS_INFORMATION start(HANDLE input, HANDLE output)
{
    const char* child = std::getenv("ROSTER_CHILD");
    if (child == nullptr)
        failed("ROSTER_CHILD");
    STARTUPINFOA how{};
    how.cb = sizeof how;
    how.dwFlags = STARTF_USESTDHANDLES;
    how.hStdInput = inheritable(input);
    how.hStdOutput = inheritable(output);
    how.hStdError = inheritable(GetStdHandle(STD_ERROR_HANDLE));
    std::string line = "roster.exe";
    PROCESS_INFORMATION started{};
    if (CreateProcessA(child, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &how, &started) == 0)
        failed("CreateProcess");
    CloseHandle(how.hStdInput);
    CloseHandle(how.hStdOutput);
    CloseHandle(how.hStdError);
    return started;
}

// Waits for roster to end; its exit status.
int ended(const PROCESS_INFORMATION& started)
{
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 3;
    GetExitCodeProcess(started.hProcess, &status);
    return static_cast<int>(status);
}

// This program's standard input, whole.
std::string everything()
{
    std::string input;
    char block[4096];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), block, sizeof block, &got, nullptr) != 0 && got != 0)
        input.append(block, got);
    return input;
}

// Writes `data` to `handle`, all of it.
void put(HANDLE handle, const std::string& data)
{
    DWORD written = 0;
    if (WriteFile(handle, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) == 0 ||
        written != data.size())
        failed("WriteFile");
}

// Writes `input` to `handle` a line at a time, each after a write of no bytes when
// `zero` is true, then closes it.
void lines(HANDLE handle, const std::string& input, bool zero)
{
    for (std::size_t start = 0; start < input.size();) {
        const std::size_t end = std::min(input.find('\n', start), input.size() - 1) + 1;
        if (zero)
            put(handle, "");
        put(handle, input.substr(start, end - start));
        Sleep(20);
        start = end;
    }
    FlushFileBuffers(handle);
    CloseHandle(handle);
}

// Starts roster reading `theirs`, the reading end of a pipe, and writes this program's
// input into `ours`, its writing end, a line at a time, each after a write of no bytes
// when `zero` is true.
int relay(HANDLE theirs, HANDLE ours, bool zero)
{
    const std::string input = everything();
    const PROCESS_INFORMATION started = start(theirs, GetStdHandle(STD_OUTPUT_HANDLE));
    CloseHandle(theirs);
    lines(ours, input, zero);
    return ended(started);
}

int zero()
{
    SECURITY_ATTRIBUTES plain{sizeof plain, nullptr, FALSE};
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (CreatePipe(&reading, &writing, &plain, 0) == 0)
        failed("CreatePipe");
    return relay(reading, writing, true);
}

// Relays this program's input to roster through a named pipe of the type `type`
// (PIPE_TYPE_MESSAGE or PIPE_TYPE_BYTE), which roster reads in the same mode.
int named(DWORD type)
{
    const std::string name = "\\\\.\\pipe\\roster-named-" + std::to_string(GetCurrentProcessId());
    HANDLE server =
        CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, type | PIPE_WAIT, 1, 1 << 16, 1 << 16, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE)
        failed("CreateNamedPipe");
    HANDLE client = CreateFileA(name.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (client == INVALID_HANDLE_VALUE)
        failed("CreateFile of the pipe");
    DWORD mode = type == PIPE_TYPE_MESSAGE ? PIPE_READMODE_MESSAGE : PIPE_READMODE_BYTE;
    if (SetNamedPipeHandleState(client, &mode, nullptr, nullptr) == 0)
        failed("SetNamedPipeHandleState");
    return relay(client, server, false);
}

int nul()
{
    HANDLE device = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        failed("CreateFile of NUL");
    return ended(start(device, GetStdHandle(STD_OUTPUT_HANDLE)));
}

int conout()
{
    HANDLE console = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        failed("CreateFile of CONOUT$");
    return ended(start(GetStdHandle(STD_INPUT_HANDLE), console));
}

int raw()
{
    HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode) == 0 ||
        SetConsoleMode(console, mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) == 0)
        failed("SetConsoleMode");
    const int status = ended(start(console, GetStdHandle(STD_OUTPUT_HANDLE)));
    SetConsoleMode(console, mode);
    return status;
}

}  // namespace

int main()
{
    const char* way = std::getenv("ROSTER_PARENT");
    const std::string mode = way != nullptr ? way : "";
    if (mode == "zero")
        return zero();
    if (mode == "message")
        return named(PIPE_TYPE_MESSAGE);
    if (mode == "byte")
        return named(PIPE_TYPE_BYTE);
    if (mode == "nul")
        return nul();
    if (mode == "conout")
        return conout();
    if (mode == "raw")
        return raw();
    std::fprintf(stderr, "roster_parent: ROSTER_PARENT is zero, message, byte, nul, conout or raw\n");
    return 3;
}
