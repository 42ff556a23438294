/*
 * Turns the tool's wide argument list into option fields and a ParseResult, and holds the texts
 * and lists that each result leads to. Each argument is narrowed to bytes and matched whole
 * against the option table. Parse stores the value options and stops early for help, list or an
 * unknown option. Otherwise it gathers stray arguments, fills the default linguistics folder and
 * checks the source and destination pairing, writing its messages to standard output.
 * BuildLanguageList must run before PrintLanguageList, which reads the shared supportedLanguages
 * and asks a linguistic manager for each English name.
 */
#include "CmdLine.h"

#include <algorithm>
#include <iostream>

#include "Platform.h"
#include "lexorin/Lexorin.h"

namespace wexo {

// Words are compared whole, so "-l" names the linguistics folder while "-list" asks for the
// language list, and "-lan" is never taken for "-l".
const OptionWord optionWords[8] = {
    {"-help", OptionKind::Help},
    {"-h", OptionKind::Help},
    {"-?", OptionKind::Help},
    {"-list", OptionKind::List},
    {"-l", OptionKind::LinguisticsFolder},
    {"-s", OptionKind::Source},
    {"-d", OptionKind::Destination},
    {"-lan", OptionKind::Language},
};

// Empty until BuildLanguageList fills it.
std::vector<std::string> supportedLanguages;

std::string NarrowToBytes(const std::wstring& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t unit : text) {
        // Only the low 8 bits survive, so U+012D narrows to 0x2D, '-', and its argument is then
        // classified as an option.
        narrow += static_cast<char>(static_cast<unsigned long>(unit) & 0xFFu);
    }
    return narrow;
}

CmdLine::CmdLine() = default;
CmdLine::~CmdLine() = default;

OptionKind CmdLine::GetOptionKind(std::wstring arg) {
    const std::string narrow = NarrowToBytes(arg);
    // An empty argument, or one not starting with '-', is a value or stray text; a lone "-" goes
    // through the table and comes out unknown.
    if (narrow.empty() || narrow[0] != '-') {
        return OptionKind::NotAnOption;
    }
    for (const OptionWord& option : optionWords) {
        if (narrow == option.word) {
            return option.kind;
        }
    }
    return OptionKind::UnknownOption;
}

std::wstring CmdLine::GetCurrentDir() {
    return QueryCurrentDirectory();
}

ParseResult CmdLine::Parse(int argc, wchar_t** argv) {
    extraArgs.clear();
    // Only these two are reset here; the path and language fields keep whatever an earlier call
    // stored.
    customMigration = false;

    for (int i = 1; i < argc; ++i) {
        const OptionKind kind = GetOptionKind(argv[i]);
        switch (kind) {
            // These return before the folder default and the pairing checks run, and later
            // arguments are never read: "-s a -x" stores a and then shows usage.
            case OptionKind::Help:
            case OptionKind::UnknownOption:
                return ParseResult::ShowUsage;
            case OptionKind::List:
                return ParseResult::ShowLanguages;
            case OptionKind::LinguisticsFolder:
            case OptionKind::Source:
            case OptionKind::Destination:
            case OptionKind::Language: {
                // A value option as the last argument is ignored.
                if (i + 1 >= argc) {
                    break;
                }
                // The pre-increment consumes the value so the loop resumes after it: "-s a.udc -d
                // b.udc" stores both paths and sets customMigration.
                const std::wstring value = argv[++i];
                if (kind == OptionKind::LinguisticsFolder) {
                    linguisticsFolder = value;
                } else if (kind == OptionKind::Source) {
                    sourceFile = value;
                    customMigration = true;
                } else if (kind == OptionKind::Destination) {
                    destinationFile = value;
                } else {
                    language = value;
                }
                break;
            }
            case OptionKind::NotAnOption:
                // From the first stray argument on, only further stray
                // arguments are allowed; any option ends parsing silently.
                for (; i < argc; ++i) {
                    if (GetOptionKind(argv[i]) != OptionKind::NotAnOption) {
                        return ParseResult::Invalid;
                    }
                    extraArgs.emplace_back(argv[i]);
                }
                break;
        }
    }

    if (linguisticsFolder.empty()) {
        // The default is the parent of the current directory; only "\"
        // separates here.
        linguisticsFolder = GetCurrentDir();
        // With "C:\Tools\wexo" as the current directory, the cut at the last backslash leaves
        // "C:\Tools"; an empty result or one without a backslash stays as it is.
        const std::size_t lastSeparator = linguisticsFolder.rfind(L'\\');
        if (lastSeparator != std::wstring::npos) {
            linguisticsFolder.erase(lastSeparator);
        }
    }

    // Every stray argument leads here: "wexo a b" collects both and fails with this message.
    if (!extraArgs.empty()) {
        std::cout << "Invalid parameters provided. Type WEXO -help to see usage." << std::endl;
        return ParseResult::Invalid;
    }
    // customMigration is set only by -s, so a lone -d passes this check and fails the next one.
    if (!sourceFile.empty() && destinationFile.empty()) {
        std::cout << "Source file path is provided but not Destination file path." << std::endl;
        std::cout << "Type WEXO -help to see usage." << std::endl;
        return ParseResult::SourceWithoutDestination;
    }
    if (sourceFile.empty() && !destinationFile.empty()) {
        std::cout << "Destination file path is provided but not Source file path." << std::endl;
        std::cout << "Type WEXO -help to see usage." << std::endl;
        return ParseResult::DestinationWithoutSource;
    }
    return ParseResult::Run;
}

const wchar_t usageText[] =
    L"\n"
    L"\n"
    L"Vorlando (WEXO) can be used to migrate the words from old User Dictionary format\n"
    L"(used in QZ 5.5 or earlier) to the new User Dictionary format (used from QZ6 onwards).\n"
    L"\n"
    L"Usage ::\n"
    L"\n"
    L"\tWEXO -l <Linguistics Folder> -s <Source File> -d <Destination File> -lan <Language>\n"
    L"\n"
    L"\t-help,                     : This help message.\n"
    L"\t-list,                     : List all supported languages.\n"
    L"\t-l,   <Linguistics Folder> : Path of Zefra Linguistics Folder.\n"
    L"\t-s,   <Source File>        : Path of user dictionary in clam format to migrate.\n"
    L"\t-d,   <Destination File>   : Path of output dictionary file. Mandatory argument in case "
    L"source is specified.\n"
    L"\t-lan, <Language>           : Language of <Source File>  in \"xx_YY\" format (xx is "
    L"language code and YY is country code).\n"
    L"\n"
    L"All arguments are optional. If source and destination files are not given, WEXO will work "
    L"on the default location user dictionaries.\n"
    L"All the user dictionaries present in the default location: "
    L"%APPDATA%/Zefra/Linguistics/Dictionaries\n"
    L"will be migrated to the new format.\n"
    L"\n"
    L"Example ::\n"
    L"On Windows:\n"
    L"\tWEXO -l \"C:\\Program Files (x86)\\Common Files\\Zefra\\Linguistics\\7.0\" -s "
    L"C:\\MyDicts\\englishDict.udc -d C:\\MyDicts\\NewEnglishDict.txt -lan en_US\n"
    L"\n"
    L"On Mac:\n"
    L"\tWEXO -l \"/Library/Application Support/Zefra/Linguistics/7.0\" -s "
    L"/Users/user1/MyDicts/englishDict.udc -d /Users/user1/MyDicts/NewEnglishDict.udc -lan "
    L"en_US\n";

void PrintUsage() {
    PrintWideLine(usageText);
}

void BuildLanguageList() {
    // Assignment, not appending, so a second call still leaves the same 34 codes.
    supportedLanguages = {"en_US", "de_DE", "fr_FR", "es_ES", "it_IT", "en_GB", "sv_SE",
                          "da_DK", "nb_NO", "pt_PT", "pt_BR", "fr_CA", "de_CH", "nn_NO",
                          "fi_FI", "ca_ES", "ru_RU", "bg_BG", "cs_CZ", "pl_PL", "ro_RO",
                          "el_GR", "tr_TR", "hu_HU", "en_CA", "sk_SK", "hr_HR", "et_EE",
                          "lv_LV", "lt_LT", "sl_SI", "ar_AE", "he_IL", "nl_NL"};
    // std::string compares byte by byte, so "ar_AE" comes first, "pt_BR" before "pt_PT", and
    // "tr_TR" last.
    std::sort(supportedLanguages.begin(), supportedLanguages.end());
}

void PrintLanguageList() {
    // The manager is deliberately not destroyed: the process ends here.
    norvane::LinguisticManager manager;
    std::cout << "\n List of Languages Supported are :: \n" << std::endl;
    for (const std::string& code : supportedLanguages) {
        // Each code's name is asked for in en_US, and the lines come out in the sorted order.
        const norvane::LM_UniString name = manager.GetLanguageName(code, "en_US");
        std::cout << "\t\t" << code << " (" << name << ")" << std::endl;
    }
    std::cout << std::endl;
    EndProcess(0);
}

std::string StartupBanner() {
    static const char kVersion[] = "1.0.1";
    // The banner opens with a newline and closes with two, which leaves the empty line the header
    // speaks of.
    return std::string("\nZefra (R) Vorlando - Version ") + kVersion +
           "\nCopyright (c) Zefra. All rights reserved.\n\n";
}

}  // namespace wexo
