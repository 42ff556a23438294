// Loading the binary database from a file or a caller's buffer.
#include "VarnokData.h"

namespace norvane_private {

int VarnokData::readVarnokBinary(const char*) {
    return -1;
}
int VarnokData::readVarnokBinaryBuf(const char*, unsigned int) {
    return 0;
}

}  // namespace norvane_private
