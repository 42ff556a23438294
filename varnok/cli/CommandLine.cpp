// varnok-cli's commands and options, described once for CLI11, which
// parses them and writes the help.
#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "Commands.h"
#include "UnihanMerge.h"

namespace varnok_cli {

namespace {

constexpr const char* kSourceNames[] = {"kRSUnicode", "kRSKangXi",   "kRSKanWa",
                                        "kRSKorean",  "kRSJapanese", "kRSZefra_Japan1_6"};

struct Commands {
    CLI::App* build;
    CLI::App* query;
    CLI::App* cid;
    CLI::App* info;
    CLI::App* dump;
    CLI::App* find;
    CLI::App* exportCommand;
    CLI::App* help;
};

CLI::App* addCommand(CLI::App& app, const char* name, const char* description) {
    CLI::App* command = app.add_subcommand(name, description);
    // Options of the tool (--db, --json) may stand after the command too.
    command->fallthrough();
    return command;
}

void describeBuild(CLI::App* build, CommandLine& line) {
    build
        ->add_option("-o,--output", line.output,
                     "the file to write (default: varnok.bin, or varnok-listing.txt with "
                     "--listing); '-' writes to standard output")
        ->type_name("OUT");
    build->add_flag("--listing", line.listing,
                    "write the text listing instead of the binary database");
    build->add_flag("-v,--verbose", line.verbose,
                    "report what was read on standard error (also the default on a terminal)");
    build
        ->add_option("INPUT", line.operands,
                     zipSupported() ? "a merged Unihan text file, Unihan_*.txt files, or Unihan.zip"
                                    : "a merged Unihan text file, or Unihan_*.txt files")
        ->required();
    build->footer(
        "The lines of several files are merged by code point; each file's lines must ascend\n"
        "by code point. A field kRS<letters>_Japan1_6 is read as kRSZefra_Japan1_6.");
}

void describeFind(CLI::App* find, CommandLine& line) {
    varnok_tooling::FindQuery& q = line.find;
    find->add_option("--radical", q.radical, "radical number")->check(CLI::Range(1, 255));
    find->add_option("--strokes", q.strokes, "residual strokes (with the radical's source)")
        ->check(CLI::Range(-128, 255));
    find->add_option_function<std::string>(
            "--source",
            [&q](const std::string& name) {
                q.source = varnok_tooling::FindQuery::kAnySource;
                for (int s = 0; s < 6; ++s) {
                    if (name == kSourceNames[s]) {
                        q.source = s;
                    }
                }
            },
            "radical-stroke source: kRSUnicode (default), kRSKangXi, kRSKanWa, kRSKorean, "
            "kRSJapanese, kRSZefra_Japan1_6 or any")
        ->check(CLI::IsMember({"kRSUnicode", "kRSKangXi", "kRSKanWa", "kRSKorean", "kRSJapanese",
                               "kRSZefra_Japan1_6", "any"}));
    find->add_option("--total-strokes", q.totalStrokes, "total strokes")->check(CLI::Range(1, 255));
    find->add_option("--reading", q.reading, "a reading, exactly as the database holds it");
    find->add_option_function<std::string>(
            "--list",
            [&q](const std::string& name) {
                for (int list = 0; list < 4; ++list) {
                    if (name == varnok_tooling::kPropertyNames[norvane::kHanyuPinlu + list]) {
                        q.readingList = list;
                    }
                }
            },
            "the reading list to search: kHanyuPinlu, kJapaneseKun, kJapaneseOn or kMandarin "
            "(default: all four)")
        ->check(CLI::IsMember({"kHanyuPinlu", "kJapaneseKun", "kJapaneseOn", "kMandarin"}));
    find->add_option("--cid", q.cid, "a Japan1 CID")->check(CLI::Range(0, 65535));
    find->footer(
        "The conditions combine. One line per character, or with --json an array of\n"
        "the records of 'query --json'.");
}

Commands describeCommands(CLI::App& app, CommandLine& line) {
    Commands c{};
    c.build =
        addCommand(app, "build",
                   zipSupported() ? "import Unihan text files or Unihan.zip and write a database"
                                  : "import Unihan text files and write a database");
    describeBuild(c.build, line);
    c.query = addCommand(app, "query", "show what the database holds for characters");
    c.query->add_option("CHAR", line.operands,
                        "a character, U+4E00 (or u+4e00, 0x4E00), a range U+4E00..U+4E0F, or '-' "
                        "for standard input (the default); a bare 4E00 is four characters");
    c.cid = addCommand(app, "cid", "show the code point of Japan1 CIDs");
    c.cid->add_option("CID", line.operands,
                      "a decimal CID, or '-' for standard input (the default)");
    c.info = addCommand(app, "info", "show the database's file, version, blocks and counts");
    c.dump = addCommand(app, "dump", "print the database as a text listing");
    c.find = addCommand(app, "find", "list the characters with a radical, strokes, reading or CID");
    describeFind(c.find, line);
    c.exportCommand = addCommand(app, "export", "write the records of the database or a range");
    c.exportCommand->add_option("--format", line.format, "json (default) or csv")
        ->check(CLI::IsMember({"json", "csv"}));
    c.exportCommand->add_option("RANGE", line.operands, "U+4E00..U+9FFF, or one code point")
        ->expected(0, 1);
    c.help = addCommand(app, "help", "show the help of a command ('help query')");
    return c;
}

// CLI11 names a command alone in its usage line; people type the tool's name first.
std::string helpOf(const CLI::App& command) {
    std::string text = command.help();
    if (command.get_parent() != nullptr) {
        const std::string usage = "Usage: " + command.get_name();
        const std::size_t at = text.find(usage);
        if (at != std::string::npos) {
            text.replace(at, usage.size(), "Usage: varnok-cli " + command.get_name());
        }
    }
    return text;
}

// "help COMMAND": the command's help, or a usage error for an unknown one.
int runHelp(CLI::App& app, const std::vector<std::string>& topics) {
    if (topics.size() > 1) {
        reportError("help: give one command name at most");
        return kExitFailure;
    }
    if (topics.empty()) {
        writeOut(helpOf(app));
        return kExitSuccess;
    }
    for (CLI::App* command : app.get_subcommands({})) {
        if (command->get_name() == topics.front()) {
            writeOut(helpOf(*command));
            return kExitSuccess;
        }
    }
    reportError("help: unknown command '" + topics.front() + "'\nTry 'varnok-cli --help'.");
    return kExitFailure;
}

Command chosenCommand(const Commands& c) {
    const std::pair<CLI::App*, Command> table[] = {
        {c.build, Command::kBuild},         {c.query, Command::kQuery}, {c.cid, Command::kCid},
        {c.info, Command::kInfo},           {c.dump, Command::kDump},   {c.find, Command::kFind},
        {c.exportCommand, Command::kExport}};
    for (const auto& [app, command] : table) {
        if (app->parsed()) {
            return command;
        }
    }
    return Command::kNone;
}

}  // namespace

ParseOutcome parseCommandLine(const std::vector<std::string>& args, const std::string& defaultDb) {
    ParseOutcome outcome;
    CommandLine& line = outcome.line;
    CLI::App app("Command-line access to a varnok database of CJK ideograph properties.",
                 "varnok-cli");
    // The same options on every system; a path beginning with '/' is a
    // path, not an option, on Windows too. Set before the commands inherit it.
    app.allow_windows_style_options(false);
    app.add_option(
           "--db", line.db,
           "the database: a binary database or Unihan text; default: $VARNOK_DB, else " + defaultDb)
        ->type_name("FILE");
    app.add_flag("--json", line.json, "JSON output (query, cid, find)");
    app.set_version_flag("--version",
                         std::string("varnok-cli ") + VARNOK_CLI_VERSION +
                             (zipSupported() ? " (with zip input)" : " (without zip input)"));
    app.require_subcommand(0, 1);
    app.footer(
        "Exit status: 0 success, 1 a character or CID without data, 2 a usage error\n"
        "or another failure (unreadable or damaged database, failed write).");
    std::vector<std::string> helpTopics;
    const Commands commands = describeCommands(app, line);
    commands.help->add_option("COMMAND", helpTopics, "a command");
    try {
        app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::CallForHelp&) {
        // The help of the command that --help followed.
        const CLI::App* shown = &app;
        for (CLI::App* command : app.get_subcommands()) {
            shown = command;
        }
        writeOut(helpOf(*shown));
        outcome.exitNow = kExitSuccess;
        return outcome;
    } catch (const CLI::CallForVersion& e) {
        writeOut(std::string(e.what()) + "\n");
        outcome.exitNow = kExitSuccess;
        return outcome;
    } catch (const CLI::ParseError& e) {
        // A word where the command should stand is an unknown command.
        const std::vector<std::string> extra = app.remaining();
        const bool noCommand = app.get_subcommands().empty() && !extra.empty() &&
                               !extra.front().empty() && extra.front()[0] != '-';
        const std::string message =
            noCommand ? "unknown command '" + extra.front() + "'" : std::string(e.what());
        reportError(message + "\nTry 'varnok-cli --help'.");
        outcome.exitNow = kExitFailure;
        return outcome;
    }
    if (commands.help->parsed()) {
        outcome.exitNow = runHelp(app, helpTopics);
        return outcome;
    }
    line.command = chosenCommand(commands);
    const varnok_tooling::FindQuery& q = line.find;
    if (line.command == Command::kFind && !q.radical && !q.strokes && !q.totalStrokes &&
        !q.reading && !q.cid) {
        reportError(
            "find: give at least one of --radical, --strokes, --total-strokes, --reading, "
            "--cid\nTry 'varnok-cli find --help'.");
        outcome.exitNow = kExitFailure;
        return outcome;
    }
    if (line.command == Command::kNone) {
        reportError("no command given\nTry 'varnok-cli --help'.");
        outcome.exitNow = kExitFailure;
    }
    return outcome;
}

}  // namespace varnok_cli
