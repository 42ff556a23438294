// The reverse lookup: the characters that satisfy every condition given.
#ifndef VARNOK_TOOLING_FIND_H
#define VARNOK_TOOLING_FIND_H

#include <varnok/VarnokMgr.h>

#include <optional>
#include <string>
#include <vector>

#include "Database.h"

namespace varnok_tooling {

struct FindQuery {
    std::optional<int> radical;  // 1 to 214
    // Residual strokes, signed as Unicode gives them (-128 to 127), with the
    // radical under the same source.
    std::optional<int> strokes;
    // The radical-stroke source (norvane::kRSUnicode to kRSZefra_Japan1_6),
    // or kAnySource. For kRSZefra_Japan1_6, strokes are the glyph's
    // residual strokes.
    int source = norvane::kRSUnicode;
    static constexpr int kAnySource = -1;
    std::optional<int> totalStrokes;     // 1 to 255
    std::optional<std::string> reading;  // an exact reading
    std::optional<int> readingList;      // 0 to 3; empty: any of the four
    std::optional<int> cid;              // 0 to 65535
};

// The source a name stands for: a source's field name, or "any" for
// FindQuery::kAnySource. Throws ArgumentError.
int findSourceNamed(const std::string& name);

// Throws ArgumentError naming the first value out of its range, or when
// the query holds no condition at all.
void checkFindQuery(const FindQuery& query);

// The code points of db, ascending, that satisfy query, after checking it.
// Visits every code point of db's blocks through the public interface.
std::vector<char32_t> find(Database& db, const FindQuery& query);

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_FIND_H
