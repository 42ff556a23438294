// Listings of records as every front end shows them: the readable form or
// one JSON array, written through a sink as each record comes, so that a
// listing of any length starts at once and stops when its reader does.
#ifndef VARNOK_TOOLING_RECORDOUTPUT_H
#define VARNOK_TOOLING_RECORDOUTPUT_H

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "CharacterData.h"
#include "Database.h"
#include "Find.h"
#include "Notation.h"

namespace varnok_tooling {

// Where a listing goes: out takes the text for standard output, message a
// message for standard error (without the program's name). Either may
// throw to stop the listing, which the caller then sees.
struct OutputSink {
    std::function<void(const std::string&)> out;
    std::function<void(const std::string&)> message;
};

// JSON output as one array, an element at a time. When not enabled, it
// writes nothing.
class JsonArray {
  public:
    JsonArray(bool enabled, OutputSink sink);
    void add(const nlohmann::ordered_json& element);
    void close();
    bool enabled() const { return enabled_; }
    const OutputSink& sink() const { return sink_; }

  private:
    bool enabled_;
    bool first_ = true;
    OutputSink sink_;
};

// The records of a listing, readable or JSON, and the stretches of code
// points without data between them: one readable line for each stretch,
// and a message for it.
class RecordOutput {
  public:
    RecordOutput(bool json, OutputSink sink);
    void record(const CharacterData& data);
    // first..last hold no data.
    void gap(char32_t first, char32_t last);
    // A message beside the listing.
    void message(const std::string& text);
    // Ends the JSON array.
    void close();

  private:
    JsonArray array_;  // enabled for JSON; its sink serves the readable form too
    bool first_ = true;
};

// Shows every code point of range: a single one as a record even without
// data, a longer range as the records with data and one line per gap.
// Returns false when any of it has no data.
bool showRange(Database& db, CodePointRange range, RecordOutput& out);

// Shows what an operand names (one or more characters, a code point or a
// range in notation), after a hint when a bare hexadecimal number was
// probably meant as a code point; where ("argument 1: ") begins the hint.
// Returns false when any of it has no data. Throws ArgumentError for a
// malformed operand, before anything is shown.
bool showOperand(Database& db, const std::string& operand, const std::string& where,
                 RecordOutput& out);

// Lists what find gave: a line of code point and character each, or with
// json their records in one array; then, when nothing was found because the
// database holds no value of a field the search reads, the reason as a
// message ("find: the database holds no kRSKangXi values").
void showFound(Database& db, const FindResult& found, bool json, const OutputSink& sink);

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_RECORDOUTPUT_H
