// The binary database file and the text listing.
#include "VarnokData.h"

namespace norvane_private {

int VarnokData::write(const char*, int) const {
    return -1;
}

}  // namespace norvane_private
