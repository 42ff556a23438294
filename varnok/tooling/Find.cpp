// The reverse lookup: every code point of the database's blocks, asked
// through the public queries.
#include "Find.h"

#include "CharacterData.h"
#include "Properties.h"
#include "Radicals.h"
#include "Readings.h"
#include "ToolingErrors.h"

namespace varnok_tooling {

using norvane::varnokPropT;

namespace {

// kRSUnicode is asked for 1 or 2 values, kRSZefra_Japan1_6 for its count (possibly 0), and any
// other source for 1. A value matches when its radical is present and equal to any radical given;
// with no stroke condition, that alone is enough.
bool matchesRadical(norvane::VarnokMgr& mgr, int cp, int source, const FindQuery& query) {
    const auto s = static_cast<varnokPropT>(source);
    int values = 1;
    if (source == norvane::kRSUnicode) {
        values = mgr.getNumVals(cp, norvane::kRSUnicode) == 2 ? 2 : 1;
    } else if (source == norvane::kRSZefra_Japan1_6) {
        values = mgr.getNumVals(cp, norvane::kRSZefra_Japan1_6);
    }
    for (int n = 0; n < values; ++n) {
        const int radical = mgr.radix(cp, s, n);
        if (radical < 0 || (query.radical && radical != *query.radical)) {
            continue;
        }
        if (!query.strokes) {
            return true;
        }
        // For kRSZefra_Japan1_6 the stored residual byte is the total minus the form strokes, as
        // in gatherCids. Both bytes pass through signedStrokes, so a query of -1 matches a stored
        // 255.
        const int storedByte = source == norvane::kRSZefra_Japan1_6
                                   ? mgr.totalZefraStrokes(cp, n) - mgr.stroke(cp, s, n)
                                   : mgr.stroke(cp, s, n);
        if (signedStrokes(storedByte) == *query.strokes) {
            return true;
        }
    }
    return false;
}

// With kAnySource, every source from kRSUnicode to kRSZefra_Japan1_6 is tried, and the first one
// that matches ends the search.
bool matchesAnyRadical(norvane::VarnokMgr& mgr, int cp, const FindQuery& query) {
    if (query.source != FindQuery::kAnySource) {
        return matchesRadical(mgr, cp, query.source, query);
    }
    for (int source = norvane::kRSUnicode; source <= norvane::kRSZefra_Japan1_6; ++source) {
        if (matchesRadical(mgr, cp, source, query)) {
            return true;
        }
    }
    return false;
}

bool matchesReading(norvane::VarnokMgr& mgr, int cp, const FindQuery& query,
                    const ReadingMatch& match, std::vector<std::string>& scratch) {
    // A given list narrows the search to that one list; otherwise every list from 0 to
    // kReadingLists - 1 is searched.
    const int firstList = query.readingList ? *query.readingList : 0;
    const int lastList = query.readingList ? *query.readingList : kReadingLists - 1;
    for (int list = firstList; list <= lastList; ++list) {
        // scratch is reused across code points to keep its capacity, and it is cleared so that it
        // holds only the current list's readings.
        scratch.clear();
        mgr.getPronounceData(scratch, cp, static_cast<varnokPropT>(norvane::kHanyuPinlu + list));
        for (const std::string& reading : scratch) {
            if (match(reading)) {
                return true;
            }
        }
    }
    return false;
}

// Unlike gatherCids this does not stop at a negative CID, but a negative value can never equal a
// CID that has passed checkFindQuery's 0 to 65535 range.
bool matchesCid(norvane::VarnokMgr& mgr, int cp, int cid) {
    const int count = mgr.getNumVals(cp, norvane::kRSZefra_Japan1_6);
    for (int n = 0; n < count; ++n) {
        if (mgr.getZefraCID(cp, n) == cid) {
            return true;
        }
    }
    return false;
}

// Whether any code point of db satisfies holds; stops at the first.
template <typename Holds>
bool anyCodePoint(const Database& db, Holds holds) {
    for (const BlockInfo& block : db.blocks) {
        // The counter is 64-bit so that a block ending at the largest int cannot overflow it on
        // the final increment.
        for (std::int64_t cp = block.first; cp <= block.last; ++cp) {
            if (holds(static_cast<int>(cp))) {
                return true;
            }
        }
    }
    return false;
}

// A source counts as holding values when any code point has a radical at n == 0.
bool sourceHoldsValues(Database& db, int source) {
    if (source == FindQuery::kAnySource) {
        for (int s = norvane::kRSUnicode; s <= norvane::kRSZefra_Japan1_6; ++s) {
            if (sourceHoldsValues(db, s)) {
                return true;
            }
        }
        return false;
    }
    const auto s = static_cast<varnokPropT>(source);
    return anyCodePoint(db, [&](int cp) { return db.mgr.radix(cp, s, 0) >= 0; });
}

// A search that found nothing because a condition reads a field the
// database holds no value of: the field, named for the user. Costs a walk
// of the database at most, and only after an empty result.
std::string fieldWithoutValues(Database& db, const FindQuery& query) {
    // Fields are tried in a fixed order and only the first one without values is named. The CID
    // and reading checks use db.counts, while the radical and total-stroke checks walk the blocks.
    if ((query.radical || query.strokes) && !sourceHoldsValues(db, query.source)) {
        return query.source == FindQuery::kAnySource
                   ? "radical-stroke values"
                   : std::string(radicalSourceName(query.source)) + " values";
    }
    if (query.cid && db.counts.cidEntries == 0) {
        return "kRSZefra_Japan1_6 values";
    }
    if (query.totalStrokes &&
        !anyCodePoint(db, [&](int cp) { return db.mgr.totalStrokes(cp) > 0; })) {
        return "kTotalStrokes values";
    }
    if (query.reading) {
        const auto& perList = db.counts.readings;
        if (query.readingList) {
            if (perList[static_cast<std::size_t>(*query.readingList)] == 0) {
                return std::string(readingListName(*query.readingList)) + " readings";
            }
        } else if (perList[0] + perList[1] + perList[2] + perList[3] == 0) {
            return "readings";
        }
    }
    return "";
}

// An absent value passes, and both bounds are inclusive.
void requireWithin(const std::optional<int>& value, const char* what, int low, int high) {
    if (value && (*value < low || *value > high)) {
        throw ArgumentError(std::string(what) + " " + std::to_string(*value) +
                            " is out of range (" + std::to_string(low) + " to " +
                            std::to_string(high) + ")");
    }
}

}  // namespace

int findSourceNamed(const std::string& name) {
    return name == "any" ? FindQuery::kAnySource : radicalSourceNamed(name);
}

// Checks run in order: first that some condition is given, then each range, the source and an
// empty reading, so that only the first fault is reported.
void checkFindQuery(const FindQuery& query) {
    if (!query.radical && !query.strokes && !query.totalStrokes && !query.reading && !query.cid) {
        throw ArgumentError(
            "find: give at least one of radical, strokes, total strokes, reading, CID");
    }
    // The ranges of Unicode's own values: 214 radicals, residual strokes
    // as the import keeps them (a signed byte), total strokes in a byte.
    requireWithin(query.radical, "radical", 1, kRadicalCount);
    // Values are bounded to what a signed byte holds: -129 is refused, and -128 matches a stored
    // 128.
    requireWithin(query.strokes, "residual strokes", -128, 127);
    requireWithin(query.totalStrokes, "total strokes", 1, 255);
    requireWithin(query.cid, "CID", 0, 65535);
    requireWithin(query.readingList, "reading list", 0, kReadingLists - 1);
    if (query.source != FindQuery::kAnySource &&
        (query.source < norvane::kRSUnicode || query.source > norvane::kRSZefra_Japan1_6)) {
        throw ArgumentError("radical-stroke source " + std::to_string(query.source) +
                            " is out of range (0 to 5, or any)");
    }
    if (query.reading && query.reading->empty()) {
        throw ArgumentError("the reading is empty");
    }
}

// The query is checked before any walk. Conditions combine with AND and are evaluated in the order
// shown, so a failing one skips the costlier queries after it. Hits come in the blocks' list
// order.
FindResult find(Database& db, const FindQuery& query) {
    checkFindQuery(query);
    FindResult result;
    std::vector<std::string> scratch;
    // Without a reading the matcher is built from "" but never called, because query.reading
    // guards every use.
    const ReadingMatch readingMatch(query.reading.value_or(""), query.exactReading);
    const bool byRadical = query.radical || query.strokes;
    for (const BlockInfo& block : db.blocks) {
        for (std::int64_t cp64 = block.first; cp64 <= block.last; ++cp64) {
            const int cp = static_cast<int>(cp64);
            if ((query.totalStrokes && db.mgr.totalStrokes(cp) != *query.totalStrokes) ||
                (query.cid && !matchesCid(db.mgr, cp, *query.cid)) ||
                (byRadical && !matchesAnyRadical(db.mgr, cp, query)) ||
                (query.reading && !matchesReading(db.mgr, cp, query, readingMatch, scratch))) {
                continue;
            }
            result.codePoints.push_back(static_cast<char32_t>(cp));
        }
    }
    // whyNone is explained only when there are no hits; it stays empty when every field has values
    // and simply nothing matched.
    if (result.codePoints.empty()) {
        const std::string field = fieldWithoutValues(db, query);
        result.whyNone = field.empty() ? "" : "the database holds no " + field;
    }
    return result;
}

}  // namespace varnok_tooling
