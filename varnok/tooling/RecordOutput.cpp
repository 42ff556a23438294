/*
 * Writes listings of character records either as one JSON array or as readable blocks, passing
 * each piece to an OutputSink as soon as it is ready. JsonArray only tracks whether an element has
 * been written, so it can place the commas and the closing bracket. RecordOutput wraps one
 * JsonArray, picks the form for each record, and reports stretches of code points without data.
 * showRange, showOperand and showFound look up code points in the database and feed them in. close
 * must follow the last record so that the JSON array is ended.
 */
#include "RecordOutput.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "Forms.h"

namespace varnok_tooling {

JsonArray::JsonArray(bool enabled, OutputSink sink) : enabled_(enabled), sink_(std::move(sink)) {
    if (enabled_) {
        sink_.out("[");
    }
}

void JsonArray::add(const nlohmann::ordered_json& element) {
    // The first element follows "[" on a new line and later ones follow a comma, giving
    // "[\n{...},\n{...}\n]\n".
    sink_.out((first_ ? "\n" : ",\n") + element.dump());
    first_ = false;
}

void JsonArray::close() {
    if (enabled_) {
        // An array with no elements closes as "[]\n".
        sink_.out(first_ ? "]\n" : "\n]\n");
    }
}

RecordOutput::RecordOutput(bool json, OutputSink sink) : array_(json, std::move(sink)) {}

void RecordOutput::record(const CharacterData& data) {
    if (array_.enabled()) {
        array_.add(toJson(data));
    } else {
        // A newline before every record but the first separates the readable blocks.
        array_.sink().out((first_ ? "" : "\n") + readableForm(data));
    }
    first_ = false;
}

void RecordOutput::gap(char32_t first, char32_t last) {
    std::string span = formatCodePoint(first);
    if (last != first) {
        // U+4E00 to U+4E0F gives "U+4E00..U+4E0F (16 code points)".
        span +=
            ".." + formatCodePoint(last) + " (" + withThousands(last - first + 1) + " code points)";
    }
    if (!array_.enabled()) {
        array_.sink().out((first_ ? "" : "\n") + span + "\n  no data\n");
        first_ = false;
    }
    // The message is sent in both modes, so JSON output stays a bare array while gaps are still
    // reported on standard error.
    array_.sink().message(span + ": no data");
}

void RecordOutput::message(const std::string& text) {
    array_.sink().message(text);
}

void RecordOutput::close() {
    array_.close();
}

bool showRange(Database& db, CodePointRange range, RecordOutput& out) {
    bool anyGap = false;
    std::optional<char32_t> gapStart;
    for (std::uint64_t cp = range.first; cp <= range.last; ++cp) {
        const CharacterData data = lookUpCharacter(db.mgr, static_cast<char32_t>(cp));
        // A single code point always becomes a record, even without data. In a longer range an
        // open gap is closed at cp - 1 before the next record: data only at U+4E00 and U+4E05
        // gives a record, gap U+4E01..U+4E04, then a record.
        if (data.found || range.first == range.last) {
            if (gapStart) {
                out.gap(*gapStart, static_cast<char32_t>(cp - 1));
                gapStart.reset();
            }
            out.record(data);
            if (!data.found) {
                out.message(formatCodePoint(range.first) + ": no data");
            }
            anyGap = anyGap || !data.found;
        } else if (!gapStart) {
            gapStart = static_cast<char32_t>(cp);
            anyGap = true;
        }
    }
    // A gap still open after the loop runs through range.last.
    if (gapStart) {
        out.gap(*gapStart, range.last);
    }
    return !anyGap;
}

bool showOperand(Database& db, const std::string& operand, const std::string& where,
                 RecordOutput& out) {
    // A bare hexadecimal number reads as characters; say what was probably
    // meant.
    if (const std::optional<std::string> hint = notationHint(operand)) {
        out.message(where + "'" + operand + "' reads as " + std::to_string(operand.size()) +
                    " characters; " + *hint);
    }
    bool allFound = true;
    for (const CodePointRange& range : codePointRangesOf(operand)) {
        // showRange comes first in the && so that a failed range does not skip the later ones.
        allFound = showRange(db, range, out) && allFound;
    }
    return allFound;
}

void showFound(Database& db, const FindResult& found, bool json, const OutputSink& sink) {
    JsonArray array(json, sink);
    for (char32_t cp : found.codePoints) {
        if (json) {
            array.add(toJson(lookUpCharacter(db.mgr, cp)));
        } else {
            sink.out(codePointLine(cp));
        }
    }
    array.close();
    // The reason follows the listing and goes to standard error, which keeps the JSON on standard
    // output unchanged.
    if (!found.whyNone.empty()) {
        sink.message("find: " + found.whyNone);
    }
}

}  // namespace varnok_tooling
