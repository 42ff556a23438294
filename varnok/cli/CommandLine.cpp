// varnok-cli's commands and options, described once for CLI11, which
// parses them and writes the help.
#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "Commands.h"
#include "UnihanMerge.h"

namespace varnok_cli {

namespace tooling = varnok_tooling;

namespace {

// The commands, in the order of the help, with the names people type.
constexpr std::pair<Command, const char*> kCommandNames[] = {
    {Command::kBuild, "build"},  {Command::kQuery, "query"}, {Command::kCid, "cid"},
    {Command::kInfo, "info"},    {Command::kDump, "dump"},   {Command::kFind, "find"},
    {Command::kExport, "export"}};

// The subcommand takes its name from kCommandNames, so the table that chosenCommand reads and the
// names CLI11 parses cannot disagree.
CLI::App* addCommand(CLI::App& app, Command command, const char* description) {
    CLI::App* added = app.add_subcommand(commandName(command), description);
    // Options of the tool (--db, --json) may stand after the command too.
    added->fallthrough();
    return added;
}

// Every option writes straight into line; INPUT is required, so a build without inputs fails in
// parsing, before any file is opened.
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
    // zipSupported() changes only the help text here; how a zip input is read is decided when the
    // build opens its sources.
    build
        ->add_option("INPUT", line.operands,
                     zipSupported() ? "a merged Unihan text file, Unihan_*.txt files, or Unihan.zip"
                                    : "a merged Unihan text file, or Unihan_*.txt files")
        ->required();
    build->footer(
        "The lines of several files are merged by code point; each file's lines must ascend\n"
        "by code point. A field kRS<letters>_Japan1_6 is read as kRSZefra_Japan1_6.");
}

// Radical, source and list are kept as text in line and turned into values by completeFind after
// parsing; strokes, total strokes, reading and CID go straight into the query.
void describeFind(CLI::App* find, CommandLine& line) {
    tooling::FindQuery& q = line.find;
    // The tooling checks the values' ranges, the same for every front end.
    find->add_option("--radical", line.radical,
                     "a radical: its number, 1 to 214, or its character in either form (⾡ or "
                     "辵)")
        ->type_name("R");
    find->add_option("--strokes", q.strokes,
                     "residual strokes (with the radical's source), as Unicode gives them: "
                     "-1 for 96.-1");
    find->add_option("--source", line.sourceName,
                     "radical-stroke source: " + tooling::radicalSourceNames() +
                         " or any (default: kRSUnicode)");
    find->add_option("--total-strokes", q.totalStrokes, "total strokes");
    find->add_option("--reading", q.reading,
                     "a reading as typed: without tone marks or with a tone digit (hao, hao3; "
                     "ü as v), letters in either case (tsuji)");
    find->add_flag("--exact-reading", q.exactReading,
                   "match --reading byte for byte as the database holds it");
    find->add_option(
        "--list", line.listName,
        "the reading list to search: " + tooling::readingListNames() + " (default: all four)");
    find->add_option("--cid", q.cid, "a Japan1 CID");
    find->footer(
        "The conditions combine. One line per character, or with --json an array of\n"
        "the records of 'query --json'.");
}

// Used by query; export states its own operand text.
const char* const kCodePointsHelp =
    "a character, U+4E00 (or u+4e00, 0x4E00), a range U+4E00..U+4E0F, or '-' for standard "
    "input (the default); a bare 4E00 is four characters";

// The commands; returns the one that takes help's topic.
CLI::App* describeCommands(CLI::App& app, CommandLine& line) {
    // All commands write into the same CommandLine; require_subcommand(0, 1) lets at most one of
    // them be parsed, so their shared fields such as operands never mix.
    describeBuild(
        addCommand(app, Command::kBuild,
                   zipSupported() ? "import Unihan text files or Unihan.zip and write a database"
                                  : "import Unihan text files and write a database"),
        line);
    addCommand(app, Command::kQuery, "show what the database holds for characters")
        ->add_option("CHAR", line.operands, kCodePointsHelp);
    addCommand(app, Command::kCid, "show the code point of Japan1 CIDs")
        ->add_option("CID", line.operands,
                     "a decimal CID, or '-' for standard input (the default)");
    addCommand(app, Command::kInfo, "show the database's file, version, blocks and counts");
    addCommand(app, Command::kDump, "print the database as a text listing");
    describeFind(addCommand(app, Command::kFind,
                            "list the characters with a radical, strokes, reading or CID"),
                 line);
    CLI::App* exportCommand = addCommand(
        app, Command::kExport, "write the records with data of the database or a selection");
    // Values other than json and csv are rejected in parsing, as a ParseError reported by
    // parseArguments.
    exportCommand->add_option("--format", line.format, "json (default) or csv")
        ->check(CLI::IsMember({"json", "csv"}));
    exportCommand->add_option("CHAR", line.operands,
                              "what query takes: characters, U+4E00, ranges U+4E00..U+9FFF "
                              "(default: the whole database)");
    // The help command is returned so that parseCommandLine can attach its COMMAND operand;
    // fallthrough lets --db or --json follow it without an error.
    return app.add_subcommand("help", "show the help of a command ('help query')")->fallthrough();
}

// CLI11 names a command alone in its usage line; people type the tool's name first.
std::string helpOf(const CLI::App& command) {
    // CLI11's "Usage: query [OPTIONS]" becomes "Usage: varnok-cli query [OPTIONS]"; only the first
    // occurrence is replaced, and the tool's own help, with no parent, is left as it is.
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
    // An empty filter lists every command, not only parsed ones, so "help help" finds the help
    // command too.
    for (CLI::App* command : app.get_subcommands({})) {
        if (command->get_name() == topics.front()) {
            writeOut(helpOf(*command));
            return kExitSuccess;
        }
    }
    reportError("help: unknown command '" + topics.front() + "'\nTry 'varnok-cli --help'.");
    return kExitFailure;
}

// The first command in table order that was parsed; kNone when none was, which includes a run of
// help alone.
Command chosenCommand(const CLI::App& app) {
    for (const auto& [command, name] : kCommandNames) {
        if (app.got_subcommand(name)) {
            return command;
        }
    }
    return Command::kNone;
}

void describeTool(CLI::App& app, CommandLine& line, const std::string& defaultDb) {
    // The same options on every system; a path beginning with '/' is a
    // path, not an option, on Windows too. Set before the commands inherit it.
    app.allow_windows_style_options(false);
    app.add_option(
           "--db", line.db,
           "the database: a binary database or Unihan text; default: $VARNOK_DB, else " + defaultDb)
        ->type_name("FILE");
    // A plain flag; whether a command heeds it is left to that command.
    app.add_flag("--json", line.json, "JSON output (query, cid, find)");
    app.set_version_flag("--version",
                         std::string("varnok-cli ") + VARNOK_CLI_VERSION +
                             (zipSupported() ? " (with zip input)" : " (without zip input)"));
    // No command passes parsing, so that parseCommandLine can report "no command given" with its
    // own hint instead of CLI11's message.
    app.require_subcommand(0, 1);
    app.footer(
        "Exit status: 0 success, 1 a character or CID without data, 2 a usage error\n"
        "or another failure (unreadable or damaged database, failed write).");
}

// Parses args into app; returns the status to end with when parsing ends
// the run (help, version, a usage error).
std::optional<int> parseArguments(CLI::App& app, const std::vector<std::string>& args) {
    try {
        // CLI11's vector form of parse takes the arguments in reverse order, so they are reversed
        // here.
        app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::CallForHelp&) {
        // The help of the command that --help followed.
        const CLI::App* shown = &app;
        // After --help, get_subcommands() lists the parsed commands; with one command at most, the
        // loop leaves either it or the tool itself.
        for (CLI::App* command : app.get_subcommands()) {
            shown = command;
        }
        writeOut(helpOf(*shown));
        return kExitSuccess;
    } catch (const CLI::CallForVersion& e) {
        writeOut(std::string(e.what()) + "\n");
        return kExitSuccess;
    } catch (const CLI::ParseError& e) {
        // A word where the command should stand is an unknown command.
        const std::vector<std::string> extra = app.remaining();
        // "varnok-cli serch x" parses no command and leaves "serch" first, which is reported as
        // "unknown command 'serch'"; a leftover option or a parsed command keeps CLI11's own
        // message.
        const bool noCommand = app.get_subcommands().empty() && !extra.empty() &&
                               !extra.front().empty() && extra.front()[0] != '-';
        reportError(noCommand ? "unknown command '" + extra.front() + "'" : std::string(e.what()));
        // The hint names the command's help when one was parsed, the tool's help otherwise.
        reportHelpHint(chosenCommand(app));
        return kExitFailure;
    }
    return std::nullopt;
}

// The find query completed from the names given and checked, before any
// database is opened. Throws ArgumentError.
void completeFind(CommandLine& line) {
    // Each name is turned into its value before the whole query is checked, so checkFindQuery sees
    // the final radical, source and list; errors come out as ArgumentError before any database is
    // opened.
    if (line.radical) {
        line.find.radical = tooling::parseRadical(*line.radical);
    }
    if (line.sourceName) {
        line.find.source = tooling::findSourceNamed(*line.sourceName);
    }
    if (line.listName) {
        line.find.readingList = tooling::readingListNamed(*line.listName);
    }
    tooling::checkFindQuery(line.find);
}

}  // namespace

// Gives an empty string for a command the table lacks, such as kNone.
std::string commandName(Command command) {
    for (const auto& [listed, name] : kCommandNames) {
        if (listed == command) {
            return name;
        }
    }
    return "";
}

// The options are bound to fields of outcome.line before parsing; app is local and ends with this
// call, while the filled line is returned.
ParseOutcome parseCommandLine(const std::vector<std::string>& args, const std::string& defaultDb) {
    ParseOutcome outcome;
    CommandLine& line = outcome.line;
    CLI::App app("Command-line access to a varnok database of CJK ideograph properties.",
                 "varnok-cli");
    describeTool(app, line, defaultDb);
    std::vector<std::string> helpTopics;
    // The help command's operands land in helpTopics; runHelp refuses more than one.
    describeCommands(app, line)->add_option("COMMAND", helpTopics, "a command");
    // A set exitNow means parsing already ended the run through help, version or a usage error,
    // and the caller should not run a command.
    outcome.exitNow = parseArguments(app, args);
    if (outcome.exitNow) {
        return outcome;
    }
    if (app.got_subcommand("help")) {
        outcome.exitNow = runHelp(app, helpTopics);
        return outcome;
    }
    line.command = chosenCommand(app);
    if (line.command == Command::kNone) {
        reportError("no command given");
        reportHelpHint(Command::kNone);
        outcome.exitNow = kExitFailure;
    } else if (line.command == Command::kFind) {
        // Only find has names to turn into values; an ArgumentError here becomes the exit status
        // through reportFailure, with the command kept for its hint.
        try {
            completeFind(line);
        } catch (const tooling::ArgumentError& e) {
            outcome.exitNow = reportFailure(e, line.command);
        }
    }
    return outcome;
}

}  // namespace varnok_cli
