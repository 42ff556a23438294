// Readings as people type them. Pinyin is typed without tone marks, or
// with the tone as a digit: "hao" matches hǎo, hāo and hào, "hao3" only
// hǎo, and "hao5" (or "hao0") only a neutral-tone hao. ü may be typed as
// v or u: ("lv4", "lu:4" for lǜ). Letters match without regard to case,
// so "tsuji" matches the Japanese reading TSUJI. An exact match compares
// the bytes as the database holds them.
#ifndef VARNOK_TOOLING_READINGS_H
#define VARNOK_TOOLING_READINGS_H

#include <string>
#include <string_view>

namespace varnok_tooling {

class ReadingMatch {
  public:
    // typed is the reading as the user typed it; exact asks for the
    // database's bytes exactly.
    ReadingMatch(std::string typed, bool exact);

    bool operator()(std::string_view reading) const;

  private:
    static constexpr int kAnyTone = -1;

    std::string typed_;
    bool exact_;
    std::string letters_;  // typed_ folded: lower case, marks removed, ü as v
    int tone_ = kAnyTone;  // 1 to 4, 0 for the neutral tone
};

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_READINGS_H
