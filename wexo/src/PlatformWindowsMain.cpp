// The entry point on Windows: the console hands over UTF-16 arguments
// (link with -municode under MinGW).
#include "MigrationRun.h"
#include "Platform.h"

int wmain(int argc, wchar_t** argv) {
    return wexo::RunMigrationTool(argc, argv);
}
