// Fuzz target: the file loader on arbitrary bytes stored in a scratch file,
// then queries, a write of whatever was loaded, and the round trip of that
// write.
#include <varnok/VarnokMgr.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = varnok_fuzz::scratchFile("input.bin");
    varnok_fuzz::writeScratch(path, data, size);
    norvane::VarnokMgr mgr;
    const int result = mgr.readVarnokBinary(path.data());
    if ((result != 0 && result != -1) || mgr.IsValid() != (result == 0)) {
        std::abort();
    }
    varnok_fuzz::queryDatabase(mgr, varnok_fuzz::codePointsOfImage(data, size));
    varnok_fuzz::checkRoundTrip(mgr);
    return 0;
}
