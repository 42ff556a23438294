/*
 * Table-driven tests of CmdLine::Parse, of the option-word classification and of the language
 * list. Each ParseCase row gives an argument vector, the exact text Parse must print to std::cout
 * and the value every CmdLine field must hold afterwards. The fixture first moves into a fresh
 * <tmp>/ling/tools directory, so that the default linguistics folder has a known value.
 * ParseCapturing prepends a program name, builds a null-terminated wchar_t* vector over the row's
 * strings and redirects std::cout while Parse runs. After each test the fixture restores the
 * previous current directory and removes the tree.
 */
#include "CmdLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "Platform.h"
#include "ProcessRunner.h"

namespace wexo {
namespace {

// EdgeCases swaps this marker for the fixture's defaultFolder_, because the expected parent folder
// depends on where the temporary tree was made.
const std::wstring kDefaultFolder = L"<default>";

// A row's arguments; the named type keeps each row to a line or two.
using Args = std::vector<std::wstring>;

// The fields follow the order in which the brace rows below list them. output is compared byte for
// byte with what Parse writes to std::cout.
struct ParseCase {
    const char* description;
    Args args;
    ParseResult result;
    std::string output;
    std::wstring folder;  // kDefaultFolder: the parent of the current directory
    std::wstring source;
    std::wstring destination;
    std::wstring language;
    bool customMigration;
    Args extraArgs;
};

const char kInvalidMessage[] = "Invalid parameters provided. Type WEXO -help to see usage.\n";
const char kSourceOnly[] =
    "Source file path is provided but not Destination file path.\nType WEXO -help to see usage.\n";
const char kDestinationOnly[] =
    "Destination file path is provided but not Source file path.\nType WEXO -help to see usage.\n";

// Rows ending in ShowUsage expect every field still empty, the folder included. Run and Invalid
// rows expect the default folder whenever -l is absent or its value is empty; the silent
// stray-argument row is the exception. In the code-unit row, 0x12D keeps its low byte 0x2D, the
// ASCII hyphen, so the argument reads as -h.
const ParseCase kParseCases[] = {
    {"no arguments", Args{}, ParseResult::Run, "", kDefaultFolder, L"", L"", L"", false, Args{}},
    {"-help", Args{L"-help"}, ParseResult::ShowUsage, "", L"", L"", L"", L"", false, Args{}},
    {"-h", Args{L"-h"}, ParseResult::ShowUsage, "", L"", L"", L"", L"", false, Args{}},
    {"-?", Args{L"-?"}, ParseResult::ShowUsage, "", L"", L"", L"", L"", false, Args{}},
    {"case matters", Args{L"-HELP"}, ParseResult::ShowUsage, "", L"", L"", L"", L"", false, Args{}},
    {"-L is no word", Args{L"-L"}, ParseResult::ShowUsage, "", L"", L"", L"", L"", false, Args{}},
    {"--list is no word", Args{L"--list"}, ParseResult::ShowUsage, "", L"", L"", L"", L"", false,
     Args{}},
    {"no word=value form", Args{L"-lan=en_US"}, ParseResult::ShowUsage, "", L"", L"", L"", L"",
     false, Args{}},
    {"lone dash", Args{L"-"}, ParseResult::ShowUsage, "", L"", L"", L"", L"", false, Args{}},
    {"-list", Args{L"-list"}, ParseResult::ShowLanguages, "", L"", L"", L"", L"", false, Args{}},
    {"value read before -list", Args{L"-l", L"D:\\Ling", L"-list"}, ParseResult::ShowLanguages, "",
     L"D:\\Ling", L"", L"", L"", false, Args{}},
    {"unknown word before -list", Args{L"-x", L"-list"}, ParseResult::ShowUsage, "", L"", L"", L"",
     L"", false, Args{}},
    {"stray arguments", Args{L"foo", L"bar"}, ParseResult::Invalid, kInvalidMessage, kDefaultFolder,
     L"", L"", L"", false, Args{L"foo", L"bar"}},
    {"empty argument is stray", Args{L""}, ParseResult::Invalid, kInvalidMessage, kDefaultFolder,
     L"", L"", L"", false, Args{L""}},
    {"stray argument then option: silent", Args{L"foo", L"-l", L"D:\\Ling"}, ParseResult::Invalid,
     "", L"", L"", L"", L"", false, Args{L"foo"}},
    {"-l as last argument is ignored", Args{L"-l"}, ParseResult::Run, "", kDefaultFolder, L"", L"",
     L"", false, Args{}},
    {"-l with empty value takes the default", Args{L"-l", L""}, ParseResult::Run, "",
     kDefaultFolder, L"", L"", L"", false, Args{}},
    {"-s as last argument is ignored", Args{L"-d", L"b.txt", L"-s"},
     ParseResult::DestinationWithoutSource, kDestinationOnly, kDefaultFolder, L"", L"b.txt", L"",
     false, Args{}},
    {"source alone", Args{L"-s", L"a.udc"}, ParseResult::SourceWithoutDestination, kSourceOnly,
     kDefaultFolder, L"a.udc", L"", L"", true, Args{}},
    {"destination alone", Args{L"-d", L"b.txt"}, ParseResult::DestinationWithoutSource,
     kDestinationOnly, kDefaultFolder, L"", L"b.txt", L"", false, Args{}},
    {"-s with empty value still selects the single-file migration",
     Args{L"-s", L"", L"-d", L"b.txt"}, ParseResult::DestinationWithoutSource, kDestinationOnly,
     kDefaultFolder, L"", L"b.txt", L"", true, Args{}},
    {"a value may begin with a dash", Args{L"-l", L"-s", L"a.udc"}, ParseResult::Invalid,
     kInvalidMessage, L"-s", L"", L"", L"", false, Args{L"a.udc"}},
    {"-d takes -list as its value", Args{L"-s", L"a.udc", L"-d", L"-list"}, ParseResult::Run, "",
     kDefaultFolder, L"a.udc", L"-list", L"", true, Args{}},
    {"everything, any order",
     Args{L"-lan", L"fr_FR", L"-d", L"b.txt", L"-s", L"a.udc", L"-l", L"D:\\Ling\\"},
     ParseResult::Run, "", L"D:\\Ling\\", L"a.udc", L"b.txt", L"fr_FR", true, Args{}},
    {"a later occurrence wins", Args{L"-lan", L"de_DE", L"-lan", L"fr_FR"}, ParseResult::Run, "",
     kDefaultFolder, L"", L"", L"fr_FR", false, Args{}},
    {"code units narrow to their low byte", Args{std::wstring{wchar_t(0x12D), L'h'}},
     ParseResult::ShowUsage, "", L"", L"", L"", L"", false, Args{}},
    {"non-ASCII value kept as given",
     Args{L"-lan", std::wstring{L'x', wchar_t(0xD83D), wchar_t(0xDE00)}}, ParseResult::Run, "",
     kDefaultFolder, L"", L"", std::wstring{L'x', wchar_t(0xD83D), wchar_t(0xDE00)}, false, Args{}},
};

// Runs the parse cases from a known current directory <tmp>/ling/tools, so
// that the default folder is <tmp>\ling in the Windows spelling.
class CmdLineParse : public ::testing::Test {
  protected:
    // canonical resolves links in the temporary path, so the expected text matches the directory
    // the process reports after the change below.
    void SetUp() override {
        root_ = wexo_test::MakeTempFolder();
        ASSERT_FALSE(root_.empty());
        root_ = std::filesystem::canonical(root_);
        std::filesystem::create_directories(root_ / "ling" / "tools");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_ / "ling" / "tools");
        // The expected folder is ling, the parent of the new current directory, with separators
        // turned to backslashes. Widening each byte to one code unit holds only while the
        // temporary path is ASCII.
        std::string expected = (root_ / "ling").string();
        std::replace(expected.begin(), expected.end(), '/', '\\');
        defaultFolder_ = std::wstring(expected.begin(), expected.end());
    }
    // previous_ stays empty when SetUp stopped at its assertion, so the directory is restored only
    // once it was saved. The error_code keeps remove_all from throwing.
    void TearDown() override {
        if (!previous_.empty()) {
            std::filesystem::current_path(previous_);
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::filesystem::path root_;
    std::filesystem::path previous_;
    std::wstring defaultFolder_;
};

// args is taken by value, so the copy can take the program name as argv[0] and own the strings
// that the pointers address for the whole Parse call. argc counts the program name but not the
// trailing null.
ParseResult ParseCapturing(CmdLine& cmdLine, std::vector<std::wstring> args, std::string& output) {
    args.insert(args.begin(), L"wexo");
    std::vector<wchar_t*> argv;
    for (std::wstring& arg : args) {
        argv.push_back(&arg[0]);
    }
    argv.push_back(nullptr);
    std::ostringstream captured;
    // Only std::cout is redirected, so the comparison sees nothing that Parse writes through other
    // streams.
    std::streambuf* previous = std::cout.rdbuf(captured.rdbuf());
    const ParseResult result = cmdLine.Parse(static_cast<int>(args.size()), argv.data());
    std::cout.rdbuf(previous);
    output = captured.str();
    return result;
}

TEST_F(CmdLineParse, EdgeCases) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.description);
        CmdLine cmdLine;
        std::string output;
        EXPECT_EQ(ParseCapturing(cmdLine, c.args, output), c.result);
        EXPECT_EQ(output, c.output);
        EXPECT_TRUE(cmdLine.linguisticsFolder ==
                    (c.folder == kDefaultFolder ? defaultFolder_ : c.folder));
        EXPECT_TRUE(cmdLine.sourceFile == c.source);
        EXPECT_TRUE(cmdLine.destinationFile == c.destination);
        EXPECT_TRUE(cmdLine.language == c.language);
        EXPECT_EQ(cmdLine.customMigration, c.customMigration);
        EXPECT_TRUE(cmdLine.extraArgs == c.extraArgs);
    }
}

// Words must match whole: a prefix and an extension of -lan or -list are both unknown, and a word
// that does not start with a dash is no option at all.
TEST(CmdLineOptionKind, WordsMatchWhole) {
    EXPECT_EQ(CmdLine::GetOptionKind(L"-lan"), OptionKind::Language);
    EXPECT_EQ(CmdLine::GetOptionKind(L"-la"), OptionKind::UnknownOption);
    EXPECT_EQ(CmdLine::GetOptionKind(L"-listing"), OptionKind::UnknownOption);
    EXPECT_EQ(CmdLine::GetOptionKind(L"x-l"), OptionKind::NotAnOption);
    // As in the parse rows, 0x22D narrows to its low byte 0x2D, so this spelling classifies
    // exactly as -lan.
    EXPECT_EQ(CmdLine::GetOptionKind(std::wstring{wchar_t(0x22D), L'l', L'a', L'n'}),
              OptionKind::Language);
}

// Calling the builder twice checks that supportedLanguages gets no duplicates. Byte-wise order
// puts de_CH before de_DE and nb_NO before nl_NL before nn_NO; the list holds 34 codes.
TEST(LanguageList, IsSortedByteWise) {
    BuildLanguageList();
    BuildLanguageList();  // building again does not add anything
    const std::vector<std::string> expected = {
        "ar_AE", "bg_BG", "ca_ES", "cs_CZ", "da_DK", "de_CH", "de_DE", "el_GR", "en_CA",
        "en_GB", "en_US", "es_ES", "et_EE", "fi_FI", "fr_CA", "fr_FR", "he_IL", "hr_HR",
        "hu_HU", "it_IT", "lt_LT", "lv_LV", "nb_NO", "nl_NL", "nn_NO", "pl_PL", "pt_BR",
        "pt_PT", "ro_RO", "ru_RU", "sk_SK", "sl_SI", "sv_SE", "tr_TR"};
    EXPECT_EQ(supportedLanguages, expected);
}

}  // namespace
}  // namespace wexo
