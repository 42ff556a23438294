// wexo's command line: option words, parsing and its checks, the usage text,
// the language list and the start-up banner.
#pragma once

#include <string>
#include <vector>

namespace wexo {

enum class OptionKind : int {
    Help = 0,
    LinguisticsFolder = 1,
    Source = 2,
    Destination = 3,
    Language = 4,
    List = 5,
    NotAnOption = 6,
    UnknownOption = 7,
};

struct OptionWord {
    const char* word;
    OptionKind kind;
};

// Searched in this order; a word matches only whole and case-sensitively.
extern const OptionWord optionWords[8];

enum class ParseResult : int {
    Run = 0,
    Invalid = 1,
    ShowUsage = 2,
    ShowLanguages = 3,
    SourceWithoutDestination = 4,
    DestinationWithoutSource = 5,
};

class CmdLine {
  public:
    CmdLine();
    virtual ~CmdLine();

    // Reads argv[1..argc-1], fills the fields and writes the messages of the
    // combination checks to standard output. Never ends the process.
    ParseResult Parse(int argc, wchar_t** argv);

    static OptionKind GetOptionKind(std::wstring arg);

    // The current directory with "\" as separator, or empty when there is none.
    static std::wstring GetCurrentDir();

    std::wstring linguisticsFolder;
    std::wstring sourceFile;
    std::wstring destinationFile;
    std::wstring language;
    std::vector<std::wstring> extraArgs;
    bool customMigration = false;
};

// Each UTF-16 code unit becomes one byte, its low 8 bits; no code page is
// involved. The one place where wexo narrows text.
std::string NarrowToBytes(const std::wstring& text);

// The usage text, without the newline that PrintUsage adds.
extern const wchar_t usageText[];

// Writes the usage text and one more newline through the wide print.
void PrintUsage();

// The 34 language codes that -list prints, sorted byte-wise.
extern std::vector<std::string> supportedLanguages;

void BuildLanguageList();

// Prints the supported languages with their names and ends the process with
// status 0.
[[noreturn]] void PrintLanguageList();

// The banner written before a migration run; it has no line end of its own
// but ends with an empty line.
std::string StartupBanner();

}  // namespace wexo
