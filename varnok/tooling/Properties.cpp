// The one table of property names.
#include "Properties.h"

#include "Notation.h"
#include "ToolingErrors.h"

namespace varnok_tooling {

// The order must follow norvane::varnokPropT, because the lookups below index this array by those
// values. The six radical sources come first and the four reading lists start at kHanyuPinlu;
// kTotalStrokes and kHanYu belong to neither group.
const std::array<const char*, kPropertyCount> kPropertyNames = {
    "kRSUnicode",   "kRSKangXi",         "kRSKanWa",      "kRSKorean",
    "kRSJapanese",  "kRSZefra_Japan1_6", "kTotalStrokes", "kHanyuPinlu",
    "kJapaneseKun", "kJapaneseOn",       "kMandarin",     "kHanYu"};

namespace {

// The index of name among count names from first on, or -1.
int indexAmong(const std::string& name, int first, int count) {
    for (int i = 0; i < count; ++i) {
        // The index returned is relative to first, so readingListNamed("kJapaneseOn") gives 2, not
        // the array position 9.
        if (name == kPropertyNames[static_cast<std::size_t>(first + i)]) {
            return i;
        }
    }
    return -1;
}

std::string namesAmong(int first, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // For the reading lists this yields "kHanyuPinlu, kJapaneseKun, kJapaneseOn, kMandarin".
        out +=
            (i == 0 ? "" : ", ") + std::string(kPropertyNames[static_cast<std::size_t>(first + i)]);
    }
    return out;
}

}  // namespace

const char* radicalSourceName(int source) {
    // at() throws std::out_of_range for an index outside the twelve names instead of reading past
    // the array.
    return kPropertyNames.at(static_cast<std::size_t>(source));
}

const char* readingListName(int list) {
    // list counts from kHanyuPinlu, so 0 gives "kHanyuPinlu" and 3 gives "kMandarin".
    return kPropertyNames.at(static_cast<std::size_t>(norvane::kHanyuPinlu + list));
}

int radicalSourceNamed(const std::string& name) {
    const int source = indexAmong(name, norvane::kRSUnicode, kRadicalSources);
    // A negative index means no name matched. The message lists every accepted name so the user
    // can correct the typo.
    if (source < 0) {
        throw ArgumentError("unknown radical-stroke source '" + shownSafely(name) + "' (expected " +
                            radicalSourceNames() + ")");
    }
    return source;
}

int readingListNamed(const std::string& name) {
    const int list = indexAmong(name, norvane::kHanyuPinlu, kReadingLists);
    if (list < 0) {
        throw ArgumentError("unknown reading list '" + shownSafely(name) + "' (expected " +
                            readingListNames() + ")");
    }
    return list;
}

std::string radicalSourceNames() {
    return namesAmong(norvane::kRSUnicode, kRadicalSources);
}

std::string readingListNames() {
    return namesAmong(norvane::kHanyuPinlu, kReadingLists);
}

}  // namespace varnok_tooling
