// Per-character queries over the shared database.
#include "VarnokData.h"

namespace norvane_private {

int VarnokData::radix(int, int, int) const {
    return -1;
}
int VarnokData::radix(int, int) const {
    return -1;
}
int VarnokData::stroke(int, int, int) const {
    return -1;
}
int VarnokData::stroke(int, int) const {
    return -1;
}
int VarnokData::totalStrokes(int) const {
    return -1;
}
int VarnokData::totalZefraStrokes(int, int) const {
    return -1;
}
int VarnokData::getZefraCID(int, int) const {
    return -1;
}
int VarnokData::getNumVals(int, int) const {
    return -1;
}
std::vector<std::string>& VarnokData::getPronounceData(std::vector<std::string>& list, int,
                                                       int) const {
    return list;
}
int VarnokData::getkHanYuData(int, int*, int*, int*, int*) const {
    return -1;
}

}  // namespace norvane_private
