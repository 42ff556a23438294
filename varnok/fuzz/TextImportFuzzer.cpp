// Fuzz target: the text import on arbitrary bytes stored in a scratch file,
// then queries and a write of whatever was imported in both forms. When the
// writer accepts the database, its binary form must load back as written.
#include <varnok/VarnokMgr.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace {

// The code points of the first few "U+" lines, so that the queries look
// where the input put data.
std::vector<int> codePointsOfText(const std::uint8_t* data, std::size_t size) {
    std::vector<int> cps;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = text.find("U+"); at != std::string::npos && cps.size() < 8;
         at = text.find("U+", at + 2)) {
        const std::string digits = text.substr(at + 2, 8);
        cps.push_back(static_cast<int>(std::strtoul(digits.c_str(), nullptr, 16)));
    }
    return cps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = varnok_fuzz::scratchFile("input.txt");
    varnok_fuzz::writeScratch(path, data, size);
    norvane::VarnokMgr mgr;
    // The result is not checked: the importer may refuse malformed text.
    mgr.readVarnok(path.data());
    varnok_fuzz::queryDatabase(mgr, codePointsOfText(data, size));
    if (!varnok_fuzz::writeDatabase(mgr).empty()) {
        varnok_fuzz::checkRoundTrip(mgr);
    }
    return 0;
}
