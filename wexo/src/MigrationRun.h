// The migration run, which the entry point of each platform calls.
#pragma once

namespace wexo {

// Runs wexo with the wide argument vector; returns the exit status.
int RunMigrationTool(int argc, wchar_t** argv);

}  // namespace wexo
