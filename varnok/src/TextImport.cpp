// Import of the tab-separated Unicode Han database text file.
#include "VarnokData.h"

namespace norvane_private {

int VarnokData::readVarnok(const char*) {
    return -1;
}

}  // namespace norvane_private
