// End-to-end tests: the built wexo runs as a child process in a temporary
// folder tree, with the Lexorin stand-in's switches in its environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ProcessRunner.h"

namespace fs = std::filesystem;
using wexo_test::RunOptions;
using wexo_test::RunResult;
using wexo_test::RunWexo;

namespace {

// The banner opens the output of every run that gets past the command line; usage and rejected
// command lines print without it.
const std::string kBanner =
    "\nZefra (R) Vorlando - Version 1.0.1\nCopyright (c) Zefra. All rights reserved.\n\n";
const std::string kDefaultLanguage =
    "\n\nLanguage not specified. Migrating assuming default language: \"en_US\" \n";
const std::string kMigrating =
    "\nMigrating User Dictionary words from old clam format to QZ6 format... ";
// The prompt has no line end, and it is the last text of every run that reaches the migration
// step.
const std::string kPrompt = "\n\nPress return to exit...";
const std::string kFolderInvalid =
    "Given Zefra Linguistics Directory path is not valid. Please check\n";
const std::string kNoProximity =
    "Given Zefra Linguistics folder does not contain Proximity. Please check\n";

// The usage text must match the tool's output byte for byte, tabs and blank lines included.
const std::string kUsage =
    "\n\nVorlando (WEXO) can be used to migrate the words from old User Dictionary format\n"
    "(used in QZ 5.5 or earlier) to the new User Dictionary format (used from QZ6 onwards).\n"
    "\nUsage ::\n\n"
    "\tWEXO -l <Linguistics Folder> -s <Source File> -d <Destination File> -lan <Language>\n\n"
    "\t-help,                     : This help message.\n"
    "\t-list,                     : List all supported languages.\n"
    "\t-l,   <Linguistics Folder> : Path of Zefra Linguistics Folder.\n"
    "\t-s,   <Source File>        : Path of user dictionary in clam format to migrate.\n"
    "\t-d,   <Destination File>   : Path of output dictionary file. Mandatory argument in case "
    "source is specified.\n"
    "\t-lan, <Language>           : Language of <Source File>  in \"xx_YY\" format (xx is "
    "language code and YY is country code).\n\n"
    "All arguments are optional. If source and destination files are not given, WEXO will work on "
    "the default location user dictionaries.\n"
    "All the user dictionaries present in the default location: "
    "%APPDATA%/Zefra/Linguistics/Dictionaries\nwill be migrated to the new format.\n\n"
    "Example ::\nOn Windows:\n"
    "\tWEXO -l \"C:\\Program Files (x86)\\Common Files\\Zefra\\Linguistics\\7.0\" -s "
    "C:\\MyDicts\\englishDict.udc -d C:\\MyDicts\\NewEnglishDict.txt -lan en_US\n\n"
    "On Mac:\n"
    "\tWEXO -l \"/Library/Application Support/Zefra/Linguistics/7.0\" -s "
    "/Users/user1/MyDicts/englishDict.udc -d /Users/user1/MyDicts/NewEnglishDict.udc -lan en_US\n"
    "\n";

// The default folder comes from the current directory in backslash spelling, so expected log lines
// turn the separators of path.string() the same way.
std::string WindowsSpelling(const fs::path& path) {
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// A tree <root>/ling/{Providers/Proximity,tools}; the tool runs in tools, so
// the default linguistics folder is ling.
class WexoRun : public ::testing::Test {
  protected:
    // Each test gets a fresh root. ling holds Providers/Proximity so that it passes the folder
    // checks, and calls.log collects the child's library calls.
    void SetUp() override {
        root_ = wexo_test::MakeTempFolder();
        ASSERT_FALSE(root_.empty());
        ling_ = root_ / "ling";
        fs::create_directories(ling_ / "Providers" / "Proximity");
        fs::create_directories(ling_ / "tools");
        log_ = root_ / "calls.log";
    }
    // MakeReadOnly may have removed write permission inside the tree, so owner permissions are
    // added back to every entry before remove_all. The error_code overloads keep teardown from
    // throwing when the root is missing or partly gone.
    void TearDown() override {
        std::error_code ec;
        for (auto& entry : fs::recursive_directory_iterator(root_, ec)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(root_, ec);
    }

    // Runs the built tool in ling/tools with the given UTF-8 arguments and extra environment, and
    // always adds the log variable. Tests that pass false for detectKeyWait leave waitedForKey
    // unchecked.
    RunResult Run(std::vector<std::string> args, std::vector<std::string> env = {},
                  bool detectKeyWait = true) {
        RunOptions options;
        options.args = std::move(args);
        options.cwd = ling_ / "tools";
        options.env = std::move(env);
        options.env.push_back("LEXORIN_STANDIN_LOG=" + log_.string());
        options.detectKeyWait = detectKeyWait;
        return RunWexo(options);
    }

    // A linguistics folder that fails its folder or Proximity test, and the
    // message it gets.
    struct RejectedFolder {
        const char* description;
        std::string folder;
        std::string message;
    };

    // Each folder is rejected with its message and a wait for a key, and
    // the library is never called.
    template <std::size_t N>
    void ExpectFolderRejected(const RejectedFolder (&cases)[N]) {
        for (const RejectedFolder& c : cases) {
            SCOPED_TRACE(c.description);
            // A forced success result means a folder that was wrongly accepted would go on to
            // migrate and write to the log, which the final check catches.
            const RunResult r = Run({"-l", c.folder}, {"LEXORIN_STANDIN_RESULT=true,0"});
            EXPECT_EQ(r.out, kBanner + c.message);
            EXPECT_TRUE(r.waitedForKey);
            EXPECT_EQ(r.exitStatus, 0);
            EXPECT_EQ(r.err, "");
        }
        // One empty log covers all the cases, so it shows that none of the runs called the
        // library.
        EXPECT_EQ(Log(), "");
    }

    // When the file was never created, the stream yields no characters and the result is the empty
    // string, so no log and an empty log compare alike.
    std::string Log() const {
        std::ifstream in(log_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void WriteFile(const fs::path& path, const std::string& text) {
        // Binary mode keeps the bytes as given, so the CRLF line in one source reaches the file
        // unchanged on Windows too.
        std::ofstream(path, std::ios::binary) << text;
    }

    // No write permission for anyone: mode 0555 on POSIX, the read-only
    // attribute on Windows. False when the file system does not keep it (Wine
    // keeps the attribute on files only, as it has no place for it on a
    // directory).
    static bool MakeReadOnly(const fs::path& path) {
        // Write is removed for owner, group and others, then the owner bit is read back, so the
        // result reports what the file system kept rather than what was asked.
        fs::permissions(path,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
    }

    fs::path root_, ling_, log_;
};

TEST_F(WexoRun, UsageTextForHelpWordsAndUnknownOptions) {
    // Each command line must print the usage text and exit with status 1 without a wait. The
    // escaped bytes reach the tool as a non-ASCII first character that narrows as in the code-unit
    // parse row. The last line puts an unknown option after a valid pair.
    const std::vector<std::vector<std::string>> commandLines = {{"-help"},
                                                                {"-?"},
                                                                {"--list"},
                                                                {"-lan=en_US"},
                                                                {"\xC4\xAD"
                                                                 "h"},
                                                                {"-l", "x", "-x"}};
    for (const auto& args : commandLines) {
        // The trace names the last argument, which tells these command lines apart.
        SCOPED_TRACE(args.back());
        const RunResult r = Run(args);
        EXPECT_EQ(r.out, kUsage);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_FALSE(r.waitedForKey);
    }
    EXPECT_EQ(Log(), "");
}

// These runs end with status 1, no wait and no library call. Putting foo before -l gives no text
// at all, as in the silent parse row.
TEST_F(WexoRun, RejectedCommandLines) {
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"foo", "bar"}, "Invalid parameters provided. Type WEXO -help to see usage.\n"},
        {{"foo", "-l", "x"}, ""},
        {{"-s", "a.udc"},
         "Source file path is provided but not Destination file path.\n"
         "Type WEXO -help to see usage.\n"},
        {{"-d", "b.txt"},
         "Destination file path is provided but not Source file path.\n"
         "Type WEXO -help to see usage.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_FALSE(r.waitedForKey);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(WexoRun, LanguageList) {
    // nowhere does not exist, yet the listing ends with status 0 and no wait, so -list does not
    // depend on the folder checks.
    const RunResult r = Run({"-l", "nowhere", "-list"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_FALSE(r.waitedForKey);
    EXPECT_EQ(r.err, "");
    const std::string header = "\n List of Languages Supported are :: \n\n";
    ASSERT_EQ(r.out.compare(0, header.size(), header), 0) << r.out;
    EXPECT_NE(r.out.find(header + "\t\tar_AE (Arabic (United Arab Emirates))\n"
                                  "\t\tbg_BG (Bulgarian (Bulgaria))\n"),
              std::string::npos);
    const std::string tail = "\t\tsv_SE (Swedish (Sweden))\n\t\ttr_TR (Turkish (Turkey))\n\n";
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    // The header gives 3 newlines, each of the 34 codes gives 1, and the final blank line gives 1.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3 + 34 + 1);

    // One default manager, one name per code, and no destruction: the
    // process ends inside the listing.
    const std::string log = Log();
    // The manager line carries no folder, and each code's name is asked for with en_US as the
    // second field.
    const std::string first = "LinguisticManager\nGetLanguageName\tar_AE\ten_US\n";
    EXPECT_EQ(log.substr(0, first.size()), first);
    // 35 lines: the manager line plus one GetLanguageName line for each of the 34 codes.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 35);
    EXPECT_EQ(log.find("~LinguisticManager"), std::string::npos);
}

TEST_F(WexoRun, DefaultLocationWaitsForKeyBeforeDestroyingTheManager) {
    RunOptions options;
    options.cwd = ling_ / "tools";
    options.env = {"LEXORIN_STANDIN_LOG=" + log_.string(), "LEXORIN_STANDIN_RESULT=true,0"};
    std::string logWhileWaiting;
    // The callback reads the log while the child blocks on its key wait, so it captures what
    // happened before the key.
    options.whileWaiting = [&] { logWhileWaiting = Log(); };
    const RunResult r = RunWexo(options);

    EXPECT_EQ(r.out,
              kBanner + kDefaultLanguage + kMigrating + "\n\nProcessing complete." + kPrompt);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(r.waitedForKey);
    const std::string calls =
        "LinguisticManager\t" + WindowsSpelling(ling_) + "\nMigrateUD\t0\t0\n";
    // At the wait the manager exists and MigrateUD has been called; the destructor line appears
    // only in the final log.
    EXPECT_EQ(logWhileWaiting, calls);
    EXPECT_EQ(Log(), calls + "~LinguisticManager\n");
}

TEST_F(WexoRun, GivenLanguageIsReportedButNotPassedToTheDefaultMigration) {
    // fr_FR is echoed, but MigrateUD logs the same two zeros as a run without -lan.
    const RunResult r = Run({"-lan", "fr_FR"}, {"LEXORIN_STANDIN_RESULT=true,0"}, false);
    EXPECT_EQ(r.out, kBanner + "\nLanguage given is fr_FR\n" + kMigrating +
                         "\n\nProcessing complete." + kPrompt);
    EXPECT_EQ(Log(), "LinguisticManager\t" + WindowsSpelling(ling_) +
                         "\nMigrateUD\t0\t0\n~LinguisticManager\n");
}

// A forced library result in the form the result variable takes, with the text expected after
// kMigrating in single-file mode and in default-location mode.
struct OutcomeCase {
    const char* result;
    std::string singleFile;
    std::string defaultLocation;
};

// Several codes give different texts in the two modes. The false,0 row, the true rows with -300
// and -200, and the throw row all end in the unknown-error text, which starts with one newline
// instead of two.
const OutcomeCase kOutcomes[] = {
    {"true,0", "\n\nProcessing complete.", "\n\nProcessing complete."},
    {"false,-458",
     "\n\nERROR: Migration can not be done: Failed to Create Destination User Dictionary\n"
     "Please check that the Destination path exists and you have write permissions on it.",
     "\n\nERROR: Migration can not be done: Failed to Create Destination User Dictionary\n"
     "Please check that the Destination path exists and you have write permissions on it."},
    {"false,-457",
     "\n\nERROR: Migration can not be done: Destination User Dictionary Already present",
     "\n\nERROR: Migration can not be done: Destination User Dictionary Already present"},
    {"false,-456",
     "\n\nERROR: Migration can not be done: Unable to read from Source User Dictionary.\n"
     "Either Source Dict is not in Clam format or the Language specified is not correct.",
     "\n\nProcessing partially complete\n"
     "INFO: Few user dictionary could not be migrated due to proximity error."},
    {"false,-455",
     "\n\nERROR: Migration can not be done: Could not allocate memory for files to migrate.",
     "\n\nProcessing partially complete\n"
     "INFO: Could not allocate memory for few files while migrating."},
    {"true,-454",
     "\n\nERROR: User Dictionary could not be migrated because some proximity files were not found",
     "\n\nProcessing partially complete\nINFO: Few user dictionary could not be migrated because "
     "some proximity files were not found"},
    {"false,-453", "\n\nERROR: Migration can not be done: Source File is not valid.",
     "\n\nProcessing partially complete\nINFO: Few user dictionary invalid or corrupt."},
    {"false,-452", "\n\nERROR: Migration can not be done: Could not find proximity on the system.",
     "\n\nError migrating user dictionary data\nINFO: Could not find proximity on the system"},
    {"false,-451",
     "\n\nERROR: Migration can not be done: Failed to read Source User Dictionary.\n"
     "Please check that the Source Dictionary exists and you have read permissions on it.",
     "\n\nINFO: No user dictionary data to migrate, since source dictionary folder is empty or "
     "does not exist\nProcessing complete."},
    {"false,-201",
     "\n\nERROR: Migration can not be done: Language of Clam file not recognized.\n"
     "Either the Language is not given or the given Language is not supported.\n"
     "To see all supported language execute: \"WEXO --list\".",
     "\n\nProcessing partially complete\n"
     "INFO: Few languages found in your user dictionary are not supported"},
    {"false,0", "\nERROR: Migration can not be done: Unknown Error",
     "\nERROR: Migration can not be done: Unknown Error"},
    {"true,-300", "\nERROR: Migration can not be done: Unknown Error",
     "\nERROR: Migration can not be done: Unknown Error"},
    {"true,-200", "\nERROR: Migration can not be done: Unknown Error",
     "\nERROR: Migration can not be done: Unknown Error"},
    {"throw", "\nERROR: Migration can not be done: Unknown Error",
     "\nERROR: Migration can not be done: Unknown Error"},
};

// Each outcome runs twice under the same environment, once with -s, -d and -lan and once with no
// arguments. Each mode must print its text and exit with status 0, whatever the result.
TEST_F(WexoRun, EveryOutcomeInBothModes) {
    const fs::path source = root_ / "old.clam";
    const fs::path destination = root_ / "new.udn";
    WriteFile(source, "CLAM de_DE\nWort\n");
    for (const OutcomeCase& c : kOutcomes) {
        SCOPED_TRACE(c.result);
        const std::string env = std::string("LEXORIN_STANDIN_RESULT=") + c.result;
        RunResult r =
            Run({"-lan", "de_DE", "-s", source.string(), "-d", destination.string()}, {env}, false);
        EXPECT_EQ(r.out,
                  kBanner + "\nLanguage given is de_DE\n" + kMigrating + c.singleFile + kPrompt);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.err, "");

        r = Run({}, {env}, false);
        EXPECT_EQ(r.out, kBanner + kDefaultLanguage + kMigrating + c.defaultLocation + kPrompt);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_FALSE(fs::exists(destination)) << "a forced result touches no file";
}

TEST_F(WexoRun, SingleFileMigrationCallsTheLibraryWithThePathsAsGiven) {
    const fs::path source = root_ / "old.clam";
    // Unsorted words, a duplicate zebra and a CRLF line let the check below see how the written
    // file is shaped.
    WriteFile(source, "CLAM en_US\nzebra\napple\nzebra\r\n");
    // The log shows that the backslash-spelled destination reaches MigrateCustomUD unchanged, and
    // that the language defaults to en_US when no -lan is given.
    const std::string destination = WindowsSpelling(root_ / "new.udn");  // "\" spelling
    const RunResult r = Run({"-s", source.string(), "-d", destination}, {}, false);
    EXPECT_EQ(r.out,
              kBanner + kDefaultLanguage + kMigrating + "\n\nProcessing complete." + kPrompt);
    EXPECT_EQ(Log(), "LinguisticManager\t" + WindowsSpelling(ling_) + "\nMigrateCustomUD\t" +
                         source.string() + "\t" + destination + "\ten_US\t0\n~LinguisticManager\n");
    std::ifstream in(root_ / "new.udn", std::ios::binary);
    std::ostringstream written;
    written << in.rdbuf();
    // The file holds a header, a language line and the words sorted, with the duplicate and the
    // carriage return dropped.
    EXPECT_EQ(written.str(), "#LEXORIN-UD 2\nlanguage\ten_US\napple\nzebra\n");
}

TEST_F(WexoRun, FolderAndProximityTestsWaitWithoutCallingTheLibrary) {
    // bare lacks the Proximity folder. .hidden has one, but its name begins with a dot and it goes
    // through MakeHidden. plain is a file, not a directory.
    fs::create_directories(root_ / "bare" / "Providers");
    fs::create_directories(root_ / ".hidden" / "Providers" / "Proximity");
    fs::create_directories(root_ / "file");
    wexo_test::MakeHidden(root_ / ".hidden");
    WriteFile(root_ / "plain", "");
    const RejectedFolder cases[] = {
        {"missing folder", (root_ / "missing").string(), kFolderInvalid},
        {"a file", (root_ / "plain").string(), kFolderInvalid},
        {"hidden folder", (root_ / ".hidden").string(), kFolderInvalid},
        {"no Proximity", (root_ / "bare").string(), kNoProximity},
    };
    ExpectFolderRejected(cases);
}

TEST_F(WexoRun, ReadOnlyFolderOrProximityFailsItsTest) {
    fs::create_directories(root_ / "readonly" / "Providers" / "Proximity");
    fs::create_directories(root_ / "roprox" / "Providers" / "Proximity");
    // If either read-only mark is lost on this file system, the test is skipped rather than run
    // against writable folders.
    if (!MakeReadOnly(root_ / "readonly") ||
        !MakeReadOnly(root_ / "roprox" / "Providers" / "Proximity")) {
        GTEST_SKIP() << "this file system keeps no read-only attribute on directories";
    }
    const RejectedFolder cases[] = {
        {"read-only folder", (root_ / "readonly").string(), kFolderInvalid},
        {"read-only Proximity", (root_ / "roprox").string(), kNoProximity},
    };
    ExpectFolderRejected(cases);
}

TEST_F(WexoRun, NoCurrentDirectoryParentMeansNoFolder) {
    RunOptions options;
    // RootWithoutParent gives an empty path where no such directory can be had. Otherwise the tool
    // runs there without -l, and the test expects the folder message followed by a key wait.
    options.cwd = wexo_test::RootWithoutParent();
    if (options.cwd.empty()) {
        GTEST_SKIP() << "every directory has a parent by the rule here: a drive's root "
                        "\"C:\\\" gives \"C:\", the drive's current directory";
    }
    const RunResult r = RunWexo(options);
    EXPECT_EQ(r.out, kBanner + kFolderInvalid);
    EXPECT_TRUE(r.waitedForKey);
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(WexoRun, TrailingBackslashOnTheFolderIsKept) {
    // The trailing backslash must reach the manager line of the log unchanged.
    const std::string folder = WindowsSpelling(ling_) + "\\";
    const RunResult r = Run({"-l", folder}, {"LEXORIN_STANDIN_RESULT=true,0"}, false);
    EXPECT_EQ(r.out,
              kBanner + kDefaultLanguage + kMigrating + "\n\nProcessing complete." + kPrompt);
    EXPECT_EQ(Log(), "LinguisticManager\t" + folder + "\nMigrateUD\t0\t0\n~LinguisticManager\n");
}

// Unlike the folder rejections, these end without a key wait, still with status 0, and without a
// library call.
TEST_F(WexoRun, SourceAndDestinationTestsEndAtOnce) {
    const fs::path source = root_ / "old.clam";
    WriteFile(source, "CLAM en_US\nword\n");
    WriteFile(root_ / "taken.udn", "");
    fs::create_directories(root_ / "takendir");
    const struct {
        const char* description;
        std::string source;
        std::string destination;
        std::string message;
    } cases[] = {
        {"missing source", (root_ / "none.clam").string(), (root_ / "new.udn").string(),
         "Given source file is not valid. Please check.\n"},
        {"source is a directory", (root_ / "takendir").string(), (root_ / "new.udn").string(),
         "Given source file is not valid. Please check.\n"},
        {"destination file exists", source.string(), (root_ / "taken.udn").string(),
         "Given destination file already present. Please provide alternate name.\n"},
        {"destination directory exists", source.string(), (root_ / "takendir").string(),
         "Given destination file already present. Please provide alternate name.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const RunResult r =
            Run({"-s", c.source, "-d", c.destination}, {"LEXORIN_STANDIN_RESULT=true,0"});
        EXPECT_EQ(r.out, kBanner + c.message);
        EXPECT_FALSE(r.waitedForKey);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(Log(), "");
}

// A writable directory given as source is rejected in the test above, while a read-only one passes
// the source check and is handed to the library.
TEST_F(WexoRun, ReadOnlyDirectoryPassesTheSourceTest) {
    fs::create_directories(root_ / "rosource");
    if (!MakeReadOnly(root_ / "rosource")) {
        GTEST_SKIP() << "this file system keeps no read-only attribute on directories";
    }
    const RunResult r =
        Run({"-s", (root_ / "rosource").string(), "-d", (root_ / "new.udn").string()}, {}, false);
    // The library itself then finds no readable dictionary there.
    EXPECT_EQ(r.out, kBanner + kDefaultLanguage + kMigrating +
                         "\n\nERROR: Migration can not be done: Failed to read Source User "
                         "Dictionary.\nPlease check that the Source Dictionary exists and you have "
                         "read permissions on it." +
                         kPrompt);
    EXPECT_NE(Log().find("MigrateCustomUD\t" + (root_ / "rosource").string()), std::string::npos);
}

TEST_F(WexoRun, ExceptionWhileBuildingPathObjects) {
    const fs::path source = root_ / "old.clam";
    WriteFile(source, "CLAM en_US\nword\n");
    const std::string destination = (root_ / "new.udn").string();
    // The throw variable names the source path, so building that path object throws. The forced
    // -451 result then drives the error text.
    const RunResult r =
        Run({"-s", source.string(), "-d", destination, "-lan", "en_US"},
            {"LEXORIN_STANDIN_THROW=" + source.string(), "LEXORIN_STANDIN_RESULT=false,-451"});
    // The exception text is printed and the run goes on: the language line, the migration message
    // and the error for the forced result follow.
    EXPECT_EQ(r.out,
              kBanner +
                  "Exception Caught while parsing Linguistic Directory/Source/Destination file : "
                  "cannot parse path " +
                  source.string() + "\n\nLanguage given is en_US\n" + kMigrating +
                  "\n\nERROR: Migration can not be done: Failed to read Source User Dictionary."
                  "\nPlease check that the Source Dictionary exists and you have read permissions "
                  "on it." +
                  kPrompt);
    EXPECT_TRUE(r.waitedForKey);
    EXPECT_EQ(r.exitStatus, 0);
    // The folder was assigned before the throw; source and destination stay empty.
    EXPECT_EQ(Log(), "LinguisticManager\t" + WindowsSpelling(ling_) +
                         "\nMigrateCustomUD\t\t\ten_US\t0\n~LinguisticManager\n");
}

TEST_F(WexoRun, NonAsciiPathsReachTheLibraryUnchanged) {
    // The arguments and the log are UTF-8 on every platform.
    const fs::path folder = root_ / fs::u8path("Lingu\xC3\xADstica \xE2\x82\xAC");
    fs::create_directories(folder / "Providers" / "Proximity");
    // u8string gives the UTF-8 bytes of the folder name, which must match the log's manager line
    // byte for byte.
    const RunResult r = Run({"-l", folder.u8string()}, {"LEXORIN_STANDIN_RESULT=true,0"}, false);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(Log(), "LinguisticManager\t" + folder.u8string() +
                         "\nMigrateUD\t0\t0\n~LinguisticManager\n");
}

}  // namespace
