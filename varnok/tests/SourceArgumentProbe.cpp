// Compiled, never run, by the suite. As it stands every call must compile
// and keep the overload it always had; with PROBE_<member> defined, the
// call passes a source where that member takes an entry number, and must be
// refused.
#include <varnok/VarnokMgr.h>

int correctCalls(norvane::VarnokMgr& m, int cp) {
    const short small = 1;
    const unsigned char byte = 1;
    enum OtherEnumeration { kOther = 1 };
    return m.radix(cp, 0) + m.radix(cp, small) + m.radix(cp, 1L) + m.radix(cp, 1u) +
           m.radix(cp, {}) + m.radix(cp, byte) + m.radix(cp, kOther) +
           m.radix(cp, norvane::kRSKangXi, 0) + m.stroke(cp, 1) +
           m.stroke(cp, norvane::kRSUnicode, 1) + m.totalZefraStrokes(cp, 0) +
           m.getZefraCID(cp, 0) + m.getNumVals(cp, norvane::kRSZefra_Japan1_6);
}

int probe(norvane::VarnokMgr& m, int cp) {
    const norvane::varnokPropT source = norvane::kRSUnicode;
    static_cast<void>(source);
#if defined(PROBE_radix)
    return m.radix(cp, norvane::kRSKangXi);
#elif defined(PROBE_stroke)
    return m.stroke(cp, source);
#elif defined(PROBE_totalZefraStrokes)
    return m.totalZefraStrokes(cp, norvane::kRSZefra_Japan1_6);
#elif defined(PROBE_getZefraCID)
    return m.getZefraCID(cp, norvane::kRSZefra_Japan1_6);
#else
    return correctCalls(m, cp);
#endif
}
