// The migration run: path tests, the calls into Lexorin and the report of
// their outcome.
#include <array>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "CmdLine.h"
#include "MigrationRun.h"
#include "Platform.h"
#include "lexorin/Lexorin.h"

namespace wexo {

namespace {

// Equality with the directory word, not a bit test: a directory that carries
// any further attribute (read-only, hidden, archive...) is not accepted.
bool IsDirectory(const std::wstring& path) {
    return !path.empty() && QueryFileAttributes(path) == kFileAttributeDirectory;
}

bool IsFile(const std::wstring& path) {
    if (path.empty()) {
        return false;
    }
    const std::uint32_t attributes = QueryFileAttributes(path);
    return attributes != kInvalidFileAttributes && attributes != kFileAttributeDirectory;
}

// The report of one result code in each mode: up to three texts, with a line
// end (newline and flush) between consecutive texts and none after the last.
struct MigrationOutcome {
    short code;
    std::array<const char*, 3> singleFile;
    std::array<const char*, 3> defaultLocation;
};

const MigrationOutcome kUnknownOutcome = {
    0,
    {"\nERROR: Migration can not be done: Unknown Error", nullptr, nullptr},
    {"\nERROR: Migration can not be done: Unknown Error", nullptr, nullptr},
};

const MigrationOutcome kMigrationOutcomes[] = {
    {-458,
     {"\n\nERROR: Migration can not be done: Failed to Create Destination User Dictionary",
      "Please check that the Destination path exists and you have write permissions on it.",
      nullptr},
     {"\n\nERROR: Migration can not be done: Failed to Create Destination User Dictionary",
      "Please check that the Destination path exists and you have write permissions on it.",
      nullptr}},
    {-457,
     {"\n\nERROR: Migration can not be done: Destination User Dictionary Already present", nullptr,
      nullptr},
     {"\n\nERROR: Migration can not be done: Destination User Dictionary Already present", nullptr,
      nullptr}},
    {-456,
     {"\n\nERROR: Migration can not be done: Unable to read from Source User Dictionary.",
      "Either Source Dict is not in Clam format or the Language specified is not correct.",
      nullptr},
     {"\n\nProcessing partially complete"
      "\nINFO: Few user dictionary could not be migrated due to proximity error.",
      nullptr, nullptr}},
    {-455,
     {"\n\nERROR: Migration can not be done: Could not allocate memory for files to migrate.",
      nullptr, nullptr},
     {"\n\nProcessing partially complete"
      "\nINFO: Could not allocate memory for few files while migrating.",
      nullptr, nullptr}},
    {-454,
     {"\n\nERROR: User Dictionary could not be migrated because some proximity files were not "
      "found",
      nullptr, nullptr},
     {"\n\nProcessing partially complete"
      "\nINFO: Few user dictionary could not be migrated because some proximity files were not "
      "found",
      nullptr, nullptr}},
    {-453,
     {"\n\nERROR: Migration can not be done: Source File is not valid.", nullptr, nullptr},
     {"\n\nProcessing partially complete\nINFO: Few user dictionary invalid or corrupt.", nullptr,
      nullptr}},
    {-452,
     {"\n\nERROR: Migration can not be done: Could not find proximity on the system.", nullptr,
      nullptr},
     {"\n\nError migrating user dictionary data\nINFO: Could not find proximity on the system",
      nullptr, nullptr}},
    {-451,
     {"\n\nERROR: Migration can not be done: Failed to read Source User Dictionary.\nPlease check "
      "that the Source Dictionary exists and you have read permissions on it.",
      nullptr, nullptr},
     {"\n\nINFO: No user dictionary data to migrate, since source dictionary folder is empty or "
      "does not exist"
      "\nProcessing complete.",
      nullptr, nullptr}},
    {-201,
     {"\n\nERROR: Migration can not be done: Language of Clam file not recognized.",
      "Either the Language is not given or the given Language is not supported.",
      "To see all supported language execute: \"WEXO --list\"."},
     {"\n\nProcessing partially complete"
      "\nINFO: Few languages found in your user dictionary are not supported",
      nullptr, nullptr}},
};

const MigrationOutcome& FindOutcome(short code) {
    for (const MigrationOutcome& outcome : kMigrationOutcomes) {
        if (outcome.code == code) {
            return outcome;
        }
    }
    return kUnknownOutcome;
}

void ReportOutcome(bool succeeded, short code, bool singleFile) {
    if (succeeded && code == 0) {
        std::cout << "\n\nProcessing complete.";
        return;
    }
    // False with code 0 is not a listed code: it reports as unknown.
    const MigrationOutcome& outcome = code == 0 ? kUnknownOutcome : FindOutcome(code);
    const auto& texts = singleFile ? outcome.singleFile : outcome.defaultLocation;
    for (std::size_t i = 0; i < texts.size() && texts[i] != nullptr; ++i) {
        if (i > 0) {
            std::cout << std::endl;
        }
        std::cout << texts[i];
    }
}

// Reports a path that failed its test, then waits for a key.
void RejectPathAndWait(const char* message) {
    std::cout << message << std::endl;
    WaitForKey();
}

// Tests the paths of the command line, as the run needs them; false after
// a rejection, reported here.
bool PathsAccepted(const CmdLine& cmdLine) {
    if (!IsDirectory(cmdLine.linguisticsFolder)) {
        RejectPathAndWait("Given Zefra Linguistics Directory path is not valid. Please check");
        return false;
    }
    if (!IsDirectory(cmdLine.linguisticsFolder + L"\\Providers\\Proximity")) {
        RejectPathAndWait(
            "Given Zefra Linguistics folder does not contain Proximity. Please check");
        return false;
    }
    if (!cmdLine.customMigration) {
        return true;
    }
    if (!IsFile(cmdLine.sourceFile)) {
        std::cout << "Given source file is not valid. Please check." << std::endl;
        return false;
    }
    // Any answer of the attribute query means something is there already.
    if (IsFile(cmdLine.destinationFile) || IsDirectory(cmdLine.destinationFile)) {
        std::cout << "Given destination file already present. Please provide alternate name."
                  << std::endl;
        return false;
    }
    return true;
}

// The language to migrate, announced: the one given, or en_US.
std::string AnnouncedLanguage(const CmdLine& cmdLine) {
    if (!cmdLine.language.empty()) {
        const std::string language = NarrowToBytes(cmdLine.language);
        std::cout << "\nLanguage given is " << language << std::endl;
        return language;
    }
    const std::string language = "en_US";
    std::cout << "\n\nLanguage not specified. Migrating assuming default language: \"" << language
              << "\" " << std::endl;
    return language;
}

// The migration through Lexorin and the report of its outcome, up to and
// including the wait for a key.
void Migrate(const CmdLine& cmdLine) {
    norvane::LM_FileSpec folderSpec;
    norvane::LM_FileSpec sourceSpec;
    norvane::LM_FileSpec destinationSpec;
    try {
        folderSpec = norvane::LM_FileSpec(cmdLine.linguisticsFolder.c_str());
        sourceSpec = norvane::LM_FileSpec(cmdLine.sourceFile.c_str());
        destinationSpec = norvane::LM_FileSpec(cmdLine.destinationFile.c_str());
    } catch (const std::exception& e) {
        std::cout
            << "Exception Caught while parsing Linguistic Directory/Source/Destination file : "
            << e.what() << std::endl;
    }
    const std::string language = AnnouncedLanguage(cmdLine);

    std::cout << "\nMigrating User Dictionary words from old clam format to QZ6 format... ";

    // The manager lives until after the key press; it is built inside the
    // guard so that a library that throws, here or in the migration call,
    // is reported like any result the tool cannot name instead of ending the
    // process abnormally.
    std::optional<norvane::LinguisticManager> manager;
    short code = 0;
    bool succeeded = false;
    try {
        manager.emplace(nullptr, folderSpec);
        succeeded = cmdLine.customMigration
                        ? manager->MigrateCustomUD(sourceSpec, destinationSpec, language, code)
                        : manager->MigrateUD(false, code);
    } catch (const std::exception&) {
        succeeded = false;
        code = 0;
    }
    ReportOutcome(succeeded, code, cmdLine.customMigration);

    std::cout << "\n\nPress return to exit...";
    WaitForKey();
}

}  // namespace

int RunMigrationTool(int argc, wchar_t** argv) {
    BuildLanguageList();

    CmdLine cmdLine;
    const ParseResult parsed = cmdLine.Parse(argc, argv);
    if (parsed != ParseResult::Run) {
        if (parsed == ParseResult::ShowLanguages) {
            PrintLanguageList();
        }
        if (parsed == ParseResult::ShowUsage) {
            PrintUsage();
        }
        return 1;
    }

    std::cout << StartupBanner();
    // A rejected path, like a migration that failed, ends the run with 0.
    if (PathsAccepted(cmdLine)) {
        Migrate(cmdLine);
    }
    return 0;
}

}  // namespace wexo
