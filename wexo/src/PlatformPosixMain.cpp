// The entry point on POSIX: the UTF-8 arguments become the UTF-16 argument
// vector that the Windows entry point would receive.
#include <string>
#include <vector>

#include "MigrationRun.h"
#include "Platform.h"

int main(int argc, char** argv) {
    std::vector<std::wstring> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(wexo::DecodeUtf8(argv[i]));
    }
    std::vector<wchar_t*> wideArgv;
    for (std::wstring& argument : arguments) {
        wideArgv.push_back(&argument[0]);
    }
    wideArgv.push_back(nullptr);
    return wexo::RunMigrationTool(argc, wideArgv.data());
}
