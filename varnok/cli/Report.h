// The readable forms of what the tool shows: a character's record, the
// summary of a database, and the rows of the CSV export.
#ifndef VARNOK_CLI_REPORT_H
#define VARNOK_CLI_REPORT_H

#include <string>

#include "VarnokTooling.h"

namespace varnok_cli {

// Several lines, the first naming the code point; each ends with a newline.
std::string formatReadable(const varnok_tooling::CharacterData& data);

// What `info` prints: the file, its form, version, blocks and counts.
std::string formatInfo(const varnok_tooling::Database& db);

// The counts that close `info`: code points, radical-stroke values, CID
// entries, readings per list, HanYu positions.
std::string formatCounts(const varnok_tooling::DatabaseCounts& counts);

// 12,345
std::string withThousands(std::uint64_t n);

// The CSV header line and one row per character (RFC 4180 quoting), with
// the field names of the JSON form.
std::string csvHeader();
std::string csvRow(const varnok_tooling::CharacterData& data);

}  // namespace varnok_cli

#endif  // VARNOK_CLI_REPORT_H
