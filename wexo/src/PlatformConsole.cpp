// The console side of the platform layer, the same on Windows and POSIX: the
// wide formatted print of the usage text, the key wait and the process end.
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iostream>

#include "Platform.h"

namespace wexo {

void PrintWideLine(const wchar_t* text) {
    // "%ls" is a wide string to every C runtime, while "%s" is wide to the
    // Microsoft runtime's wprintf and narrow to the C standard's: only "%ls"
    // gives the same bytes everywhere.
    std::wprintf(L"%ls\n", text);
    std::fflush(stdout);
}

void WaitForKey() {
    // The prompt has no line end: make it visible before blocking.
    std::cout.flush();
    std::fflush(stdout);
    std::getchar();
}

void EndProcess(int status) {
    std::cout.flush();
    std::exit(status);
}

}  // namespace wexo
