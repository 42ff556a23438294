// The reverse lookup: every code point of the database's blocks, asked
// through the public queries.
#include "VarnokTooling.h"

namespace varnok_tooling {

using norvane::varnokPropT;

namespace {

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
        const int strokes = source == norvane::kRSZefra_Japan1_6
                                ? mgr.totalZefraStrokes(cp, n) - mgr.stroke(cp, s, n)
                                : mgr.stroke(cp, s, n);
        if (strokes == *query.strokes) {
            return true;
        }
    }
    return false;
}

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
                    std::vector<std::string>& scratch) {
    const int firstList = query.readingList ? *query.readingList : 0;
    const int lastList = query.readingList ? *query.readingList : kReadingLists - 1;
    for (int list = firstList; list <= lastList; ++list) {
        scratch.clear();
        mgr.getPronounceData(scratch, cp, static_cast<varnokPropT>(norvane::kHanyuPinlu + list));
        for (const std::string& reading : scratch) {
            if (reading == *query.reading) {
                return true;
            }
        }
    }
    return false;
}

bool matchesCid(norvane::VarnokMgr& mgr, int cp, int cid) {
    const int count = mgr.getNumVals(cp, norvane::kRSZefra_Japan1_6);
    for (int n = 0; n < count; ++n) {
        if (mgr.getZefraCID(cp, n) == cid) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<char32_t> find(Database& db, const FindQuery& query) {
    std::vector<char32_t> found;
    std::vector<std::string> scratch;
    const bool byRadical = query.radical || query.strokes;
    for (const BlockInfo& block : db.blocks) {
        for (std::int64_t cp64 = block.first; cp64 <= block.last; ++cp64) {
            const int cp = static_cast<int>(cp64);
            if ((query.totalStrokes && db.mgr.totalStrokes(cp) != *query.totalStrokes) ||
                (query.cid && !matchesCid(db.mgr, cp, *query.cid)) ||
                (byRadical && !matchesAnyRadical(db.mgr, cp, query)) ||
                (query.reading && !matchesReading(db.mgr, cp, query, scratch))) {
                continue;
            }
            found.push_back(static_cast<char32_t>(cp));
        }
    }
    return found;
}

}  // namespace varnok_tooling
