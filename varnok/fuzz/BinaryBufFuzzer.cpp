// Fuzz target: the buffer loader on arbitrary bytes, then queries, a write
// of whatever was loaded, and the round trip of that write.
#include <varnok/VarnokMgr.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu) {
        return 0;  // beyond what the size parameter can name
    }
    // A copy the size of the input exactly, so that a read past its end is
    // caught by the address sanitizer.
    std::vector<char> buffer(data, data + size);
    norvane::VarnokMgr mgr;
    const int result = mgr.readVarnokBinaryBuf(buffer.data(), static_cast<unsigned>(size));
    if (result != 0 && result != 19 && result != 20 && result != static_cast<int>(size)) {
        std::abort();
    }
    varnok_fuzz::queryDatabase(mgr, varnok_fuzz::codePointsOfImage(data, size));
    varnok_fuzz::checkRoundTrip(mgr);
    return 0;
}
