// Parsing of varnok-cli's command line.
#include "CommandLine.h"

#include <cstddef>
#include <cstdio>

#include "Utf8.h"

namespace varnok_cli {

namespace {

struct CommandEntry {
    Command command;
    const char* name;
};

constexpr CommandEntry kCommands[] = {
    {Command::kBuild, "build"}, {Command::kQuery, "query"}, {Command::kCid, "cid"},
    {Command::kInfo, "info"},   {Command::kDump, "dump"},   {Command::kHelp, "help"},
};

enum OptionId { kOptDb, kOptJson, kOptOutput, kOptListing, kOptHelp };

// Which commands take an option, as a bit set of Command values. kNone
// stands for the options given before the command.
constexpr unsigned bit(Command c) {
    return 1u << static_cast<unsigned>(c);
}

struct OptionSpec {
    OptionId id;
    const char* longName;
    char shortName;  // 0: none
    bool takesValue;
    unsigned commands;
};

constexpr unsigned kAllCommands = bit(Command::kNone) | bit(Command::kBuild) |
                                  bit(Command::kQuery) | bit(Command::kCid) | bit(Command::kInfo) |
                                  bit(Command::kDump) | bit(Command::kHelp);

constexpr OptionSpec kOptions[] = {
    {kOptDb, "db", 0, true,
     bit(Command::kNone) | bit(Command::kQuery) | bit(Command::kCid) | bit(Command::kInfo) |
         bit(Command::kDump)},
    {kOptJson, "json", 0, false, bit(Command::kQuery)},
    {kOptOutput, "output", 'o', true, bit(Command::kBuild)},
    {kOptListing, "listing", 0, false, bit(Command::kBuild)},
    {kOptHelp, "help", 'h', false, kAllCommands},
};

const OptionSpec* findLong(const std::string& name) {
    for (const OptionSpec& known : kOptions) {
        if (name == known.longName) {
            return &known;
        }
    }
    return nullptr;
}

const OptionSpec* findShort(char name) {
    for (const OptionSpec& known : kOptions) {
        if (known.shortName != 0 && known.shortName == name) {
            return &known;
        }
    }
    return nullptr;
}

std::optional<Command> findCommand(const std::string& name) {
    for (const CommandEntry& entry : kCommands) {
        if (name == entry.name) {
            return entry.command;
        }
    }
    return std::nullopt;
}

std::string where(Command command) {
    return command == Command::kNone ? std::string() : std::string(commandName(command)) + ": ";
}

// Checks and converts the operands of the parsed command. Returns an error
// message, or "" when they are acceptable.
std::string convertOperands(CommandLine& line, const std::vector<std::string>& operands) {
    switch (line.command) {
        case Command::kBuild:
            if (operands.empty()) {
                return "build: no input file given";
            }
            line.inputs = operands;
            return "";
        case Command::kQuery:
            if (operands.empty()) {
                line.targets.push_back({true, 0});
            }
            for (std::size_t i = 0; i < operands.size(); ++i) {
                if (operands[i] == "-") {
                    line.targets.push_back({true, 0});
                    continue;
                }
                std::vector<char32_t> codePoints;
                const std::string problem = codePointsOf(operands[i], codePoints);
                if (!problem.empty()) {
                    return "query: argument " + std::to_string(i + 1) + ": " + problem;
                }
                for (char32_t cp : codePoints) {
                    line.targets.push_back({false, cp});
                }
            }
            return "";
        case Command::kCid:
            if (operands.empty()) {
                return "cid: no CID given";
            }
            for (const std::string& operand : operands) {
                const std::optional<unsigned> cid = parseCid(operand);
                if (!cid) {
                    return "cid: malformed CID '" + sanitizeUtf8(operand) +
                           "' (expected a decimal number from 0 to 65535)";
                }
                line.cids.push_back(*cid);
            }
            return "";
        case Command::kInfo:
        case Command::kDump:
            if (!operands.empty()) {
                return std::string(commandName(line.command)) + ": unexpected argument '" +
                       sanitizeUtf8(operands.front()) + "'";
            }
            return "";
        case Command::kHelp:
            if (operands.size() > 1) {
                return "help: give one command name at most";
            }
            if (operands.size() == 1) {
                const std::optional<Command> topic = findCommand(operands.front());
                if (!topic) {
                    return "help: unknown command '" + sanitizeUtf8(operands.front()) + "'";
                }
                line.helpTopic = *topic == Command::kHelp ? Command::kNone : *topic;
            }
            return "";
        case Command::kNone:
        case Command::kVersion:
            return "";
    }
    return "";
}

}  // namespace

const char* commandName(Command command) {
    for (const CommandEntry& entry : kCommands) {
        if (entry.command == command) {
            return entry.name;
        }
    }
    return "";
}

std::string codePointsOf(const std::string& text, std::vector<char32_t>& out) {
    if (isCodePointNotation(text)) {
        const std::optional<char32_t> cp = parseCodePointNotation(text);
        if (!cp) {
            return "malformed code point '" + sanitizeUtf8(text) +
                   "' (expected U+ and 1 to 6 hexadecimal digits, at most U+10FFFF)";
        }
        out.push_back(*cp);
        return "";
    }
    std::size_t badOffset = 0;
    const std::optional<std::vector<char32_t>> decoded = decodeUtf8(text, &badOffset);
    if (!decoded) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(text[badOffset])));
        return "not valid UTF-8 (byte " + std::string(byte) + " at offset " +
               std::to_string(badOffset) + ")";
    }
    if (decoded->empty()) {
        return "empty argument";
    }
    out.insert(out.end(), decoded->begin(), decoded->end());
    return "";
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    std::vector<std::string> operands;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool looksLikeOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!looksLikeOption) {
            if (line.command == Command::kNone) {
                const std::optional<Command> command = findCommand(arg);
                if (!command) {
                    line.error = "unknown command '" + sanitizeUtf8(arg) + "'";
                    return line;
                }
                line.command = *command;
                continue;
            }
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            if (line.command == Command::kNone) {
                line.error = "no command given before '--'";
                return line;
            }
            optionsEnded = true;
            continue;
        }
        if (arg == "--version" && line.command == Command::kNone) {
            line.command = Command::kVersion;
            return line;
        }

        // Split "--name=value", "--name" and "-x", "-xVALUE".
        const OptionSpec* known = nullptr;
        std::optional<std::string> attached;
        std::string shown;
        if (arg.compare(0, 2, "--") == 0) {
            const std::size_t eq = arg.find('=');
            const std::string name = arg.substr(2, eq == std::string::npos ? eq : eq - 2);
            if (eq != std::string::npos) {
                attached = arg.substr(eq + 1);
            }
            known = findLong(name);
            shown = "--" + name;
        } else {
            known = findShort(arg[1]);
            if (arg.size() > 2) {
                attached = arg.substr(2);
            }
            shown = arg.substr(0, 2);
        }
        if (known == nullptr || (known->commands & bit(line.command)) == 0) {
            line.error = where(line.command) + "unknown option '" + sanitizeUtf8(shown) + "'";
            return line;
        }
        std::string value;
        if (known->takesValue) {
            if (attached) {
                value = *attached;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                line.error = where(line.command) + "option '" + shown + "' needs a value";
                return line;
            }
            if (value.empty()) {
                line.error = where(line.command) + "option '" + shown + "' needs a value";
                return line;
            }
        } else if (attached) {
            line.error = where(line.command) + "option '" + shown + "' takes no value";
            return line;
        }
        switch (known->id) {
            case kOptDb:
                line.db = value;
                break;
            case kOptJson:
                line.json = true;
                break;
            case kOptOutput:
                line.output = value;
                break;
            case kOptListing:
                line.listing = true;
                break;
            case kOptHelp:
                line.help = true;
                break;
        }
    }

    if (line.help) {
        return line;  // help wins over whatever else the line holds
    }
    if (line.command == Command::kNone) {
        line.error = "no command given";
        return line;
    }
    line.error = convertOperands(line, operands);
    return line;
}

std::string helpText(Command command, const std::string& defaultDb) {
    const std::string dbOption =
        "  --db FILE      the database: a Unihan text file or a binary database\n"
        "                 written by 'varnok-cli build' (told apart by its first bytes);\n"
        "                 default: the bundled database,\n"
        "                 " +
        defaultDb + "\n";
    switch (command) {
        case Command::kBuild:
            return "Usage: varnok-cli build [-o OUT] [--listing] INPUT...\n"
                   "\n"
                   "Imports the Unicode Han database and writes it as a binary database\n"
                   "(or, with --listing, as a text listing). INPUT is one merged Unihan text\n"
                   "file, several Unihan_*.txt files, or a zip archive of them (such as\n"
                   "Unihan.zip). The lines of several files are merged by code point in one\n"
                   "streaming pass; each file's lines must ascend by code point.\n"
                   "\n"
                   "Options:\n"
                   "  -o, --output OUT  the file to write (default: varnok.bin, or\n"
                   "                    varnok-listing.txt with --listing); '-' writes\n"
                   "                    to standard output\n"
                   "  --listing         write the text listing instead of the binary database\n"
                   "  -h, --help        show this help\n"
                   "\n"
                   "On a terminal, progress is shown on standard error.\n";
        case Command::kQuery:
            return "Usage: varnok-cli query [--db FILE] [--json] [CHAR|U+XXXX|-]...\n"
                   "\n"
                   "Shows what the database holds for each character: radical and residual\n"
                   "strokes per source, total strokes, Japan1 CIDs with their glyph strokes,\n"
                   "readings and HanYu dictionary position. A character is given as itself\n"
                   "(UTF-8; an argument of several characters asks for each) or as U+XXXX.\n"
                   "Without arguments, or for the argument '-', the characters are read from\n"
                   "standard input (whitespace separates U+XXXX tokens).\n"
                   "\n"
                   "Options:\n" +
                   dbOption +
                   "  --json         print one JSON array, an object per character\n"
                   "  -h, --help     show this help\n"
                   "\n"
                   "Exit status 1 when a character has no data.\n";
        case Command::kCid:
            return "Usage: varnok-cli cid [--db FILE] CID...\n"
                   "\n"
                   "Shows the code point of each Japan1 CID (a decimal number).\n"
                   "\n"
                   "Options:\n" +
                   dbOption +
                   "  -h, --help     show this help\n"
                   "\n"
                   "Exit status 1 when a CID has no code point.\n";
        case Command::kInfo:
            return "Usage: varnok-cli info [--db FILE]\n"
                   "\n"
                   "Shows the database's version pair, its blocks with their code point\n"
                   "ranges, and the counts of character records, CID entries, readings and\n"
                   "dictionary positions.\n"
                   "\n"
                   "Options:\n" +
                   dbOption + "  -h, --help     show this help\n";
        case Command::kDump:
            return "Usage: varnok-cli dump [--db FILE]\n"
                   "\n"
                   "Prints the database's text listing to standard output.\n"
                   "\n"
                   "Options:\n" +
                   dbOption + "  -h, --help     show this help\n";
        case Command::kNone:
        case Command::kHelp:
        case Command::kVersion:
            break;
    }
    return "Usage: varnok-cli [--db FILE] COMMAND [OPTIONS] [ARGUMENTS]\n"
           "\n"
           "Command-line access to a varnok database of CJK ideograph properties.\n"
           "\n"
           "Commands:\n"
           "  build   import Unihan text files or Unihan.zip and write a database\n"
           "  query   show what the database holds for characters\n"
           "  cid     show the code point of Japan1 CIDs\n"
           "  info    show the database's version, blocks and counts\n"
           "  dump    print the database as a text listing\n"
           "  help    show the help of a command ('help query')\n"
           "\n"
           "Options:\n" +
           dbOption +
           "  -h, --help     show this help; 'COMMAND --help' shows a command's\n"
           "  --version      show the version\n"
           "\n"
           "Exit status: 0 success, 1 a character or CID without data, 2 a usage error\n"
           "or another failure (unreadable or damaged database, failed write).\n";
}

}  // namespace varnok_cli
