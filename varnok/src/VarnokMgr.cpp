// The exported handle: reference-counted sharing of one VarnokData, and
// forwarding of every operation to it.
#include <varnok/VarnokMgr.h>

#include "VarnokData.h"

namespace norvane {

using norvane_private::VarnokData;

namespace {
void takeShare(VarnokData* data) {
    ++data->refCount;
}

void releaseShare(VarnokData* data) {
    if (--data->refCount == 0) {
        delete data;  // through RefCountObj's virtual destructor
    }
}
}  // namespace

VarnokMgr::VarnokMgr() : data(new VarnokData), versionFirst(1), versionSecond(4) {
    takeShare(data);
}

VarnokMgr::VarnokMgr(const VarnokMgr& other)
    : data(other.data), versionFirst(other.versionFirst), versionSecond(other.versionSecond) {
    takeShare(data);
}

VarnokMgr& VarnokMgr::operator=(const VarnokMgr& other) {
    if (data != other.data) {
        // Take the new share before dropping the old one, so the order is
        // safe whatever the two handles share.
        takeShare(other.data);
        releaseShare(data);
        data = other.data;
    }
    versionFirst = other.versionFirst;
    versionSecond = other.versionSecond;
    return *this;
}

VarnokMgr::~VarnokMgr() {
    releaseShare(data);
}

bool VarnokMgr::VersionCheck(short first, short second) {
    // Compared as numbers: a stored version of 32768 or more never matches.
    return first == static_cast<int>(data->versionFirst) &&
           second == static_cast<int>(data->versionSecond);
}

bool VarnokMgr::IsValid() {
    return data->valid;
}

void VarnokMgr::setRadixStrokeSourcePref(varnokPropT* prefs) {
    if (prefs == nullptr) {
        return;  // nothing to copy: the preference stays as it was
    }
    for (std::size_t i = 0; i < data->sourcePreference.size(); ++i) {
        data->sourcePreference[i] = prefs[i];
    }
}

int VarnokMgr::readVarnok(char* path) {
    return data->readVarnok(path);
}

int VarnokMgr::write(char* path, int binary) {
    return data->write(path, binary);
}

int VarnokMgr::readVarnokBinary(char* path) {
    return data->readVarnokBinary(path);
}

int VarnokMgr::readVarnokBinaryBuf(char* buffer, unsigned int size) {
    return data->readVarnokBinaryBuf(buffer, size);
}

int VarnokMgr::radix(int cp, varnokPropT source, int n) {
    return data->radix(cp, source, n);
}

int VarnokMgr::radix(int cp, int n) {
    return data->radix(cp, n);
}

int VarnokMgr::stroke(int cp, varnokPropT source, int n) {
    return data->stroke(cp, source, n);
}

int VarnokMgr::stroke(int cp, int n) {
    return data->stroke(cp, n);
}

int VarnokMgr::totalStrokes(int cp) {
    return data->totalStrokes(cp);
}

int VarnokMgr::totalZefraStrokes(int cp, int n) {
    return data->totalZefraStrokes(cp, n);
}

int VarnokMgr::getZefraCID(int cp, int n) {
    return data->getZefraCID(cp, n);
}

int VarnokMgr::getNumVals(int cp, varnokPropT prop) {
    return data->getNumVals(cp, prop);
}

int VarnokMgr::getUTF32ForCID(unsigned int cid) {
    return data->getUTF32ForCID(cid);
}

std::vector<std::string>& VarnokMgr::getPronounceData(std::vector<std::string>& list, int cp,
                                                      varnokPropT prop) {
    return data->getPronounceData(list, cp, prop);
}

int VarnokMgr::getkHanYuData(unsigned int cp, int* volume, int* page, int* position,
                             int* isVirtual) {
    // The code point is compared as a signed number, like everywhere else.
    return data->getkHanYuData(static_cast<int>(cp), volume, page, position, isVirtual);
}

}  // namespace norvane
