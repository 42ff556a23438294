// Sharing and release of the database between handles. The reference count
// cannot be seen through the public interface; these tests read it through
// the handle's exported layout, whose first member is the data pointer.
#include <gtest/gtest.h>
#include <varnok/VarnokMgr.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "VarnokData.h"

using norvane::VarnokMgr;
using norvane::varnokPropT;
using norvane_private::VarnokData;

namespace {

VarnokData* dataOf(const VarnokMgr& mgr) {
    VarnokData* data = nullptr;
    std::memcpy(&data, &mgr, sizeof data);
    return data;
}

// The handle's own version pair, behind the data pointer.
std::pair<int, int> handleVersion(const VarnokMgr& mgr) {
    std::uint16_t version[2];
    std::memcpy(version, reinterpret_cast<const char*>(&mgr) + sizeof(VarnokData*), sizeof version);
    return {version[0], version[1]};
}

// Data that reports its destruction.
class ObservedData : public VarnokData {
  public:
    explicit ObservedData(bool& destroyed) : destroyed_(destroyed) {}
    ~ObservedData() override { destroyed_ = true; }

  private:
    bool& destroyed_;
};

// A handle, the only one, on data that reports its destruction.
void observe(VarnokMgr& mgr, bool& destroyed) {
    VarnokData* original = dataOf(mgr);
    VarnokData* observed = new ObservedData(destroyed);
    observed->refCount = 1;
    std::memcpy(static_cast<void*>(&mgr), &observed, sizeof observed);
    delete original;
}

void importSample(VarnokMgr& mgr) {
    std::string path = VARNOK_SAMPLE_FILE;
    ASSERT_EQ(mgr.readVarnok(&path[0]), 0);
}

TEST(Handle, LayoutIsTheDataPointerAndTheVersionPair) {
    EXPECT_EQ(sizeof(VarnokMgr), (sizeof(void*) + 2 * sizeof(std::uint16_t) + alignof(void*) - 1) /
                                     alignof(void*) * alignof(void*));
    VarnokMgr mgr;
    EXPECT_NE(dataOf(mgr), nullptr);
    EXPECT_EQ(handleVersion(mgr), std::make_pair(1, 4));
}

TEST(Handle, NewHandleIsEmptyWithVersion14) {
    VarnokMgr mgr;
    EXPECT_FALSE(mgr.IsValid());
    EXPECT_TRUE(mgr.VersionCheck(1, 4));
    EXPECT_FALSE(mgr.VersionCheck(4, 1));
    EXPECT_EQ(dataOf(mgr)->refCount, 1);
    VarnokMgr other;
    EXPECT_NE(dataOf(other), dataOf(mgr));
}

TEST(Handle, CopiesShareTheData) {
    VarnokMgr first;
    {
        VarnokMgr copy(first);
        EXPECT_EQ(dataOf(copy), dataOf(first));
        EXPECT_EQ(dataOf(first)->refCount, 2);
        importSample(copy);
        EXPECT_TRUE(first.IsValid());
        EXPECT_EQ(first.radix(0x4E00, norvane::kRSUnicode, 0), 1);
    }
    EXPECT_EQ(dataOf(first)->refCount, 1);
    EXPECT_EQ(first.totalStrokes(0x4E00), 1);
}

TEST(Handle, AssignmentMovesTheShare) {
    VarnokMgr a;
    VarnokMgr b;
    VarnokMgr alsoA(a);
    VarnokData* x = dataOf(a);
    VarnokData* y = dataOf(b);
    a = b;
    EXPECT_EQ(dataOf(a), y);
    EXPECT_EQ(y->refCount, 2);
    EXPECT_EQ(x->refCount, 1);
    EXPECT_EQ(handleVersion(a), std::make_pair(1, 4));
}

TEST(Handle, SelfAndSameDataAssignmentChangeNothing) {
    VarnokMgr a;
    VarnokMgr& alias = a;
    a = alias;
    EXPECT_EQ(dataOf(a)->refCount, 1);
    VarnokMgr b(a);
    a = b;
    b = a;
    EXPECT_EQ(dataOf(a), dataOf(b));
    EXPECT_EQ(dataOf(a)->refCount, 2);
}

TEST(Handle, LastHandleDestroysTheData) {
    bool destroyed = false;
    {
        VarnokMgr owner;
        observe(owner, destroyed);
        VarnokMgr copy(owner);
        { VarnokMgr another(copy); }
        EXPECT_FALSE(destroyed);
        owner = VarnokMgr();  // one share left
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);

    // Assigning the sole owner another handle's data destroys its own.
    bool alsoDestroyed = false;
    VarnokMgr sole;
    observe(sole, alsoDestroyed);
    VarnokMgr other;
    sole = other;
    EXPECT_TRUE(alsoDestroyed);
}

TEST(Handle, PreferenceIsSharedBetweenCopiesOnly) {
    VarnokMgr a;
    importSample(a);
    VarnokMgr copy(a);
    VarnokMgr separate;
    importSample(separate);
    // U+8FBB: first Japan1 glyph radical 24, kRSUnicode radical 162.
    EXPECT_EQ(a.radix(0x8FBB, 0), 24);
    varnokPropT unicodeOnly[6] = {static_cast<varnokPropT>(-1), static_cast<varnokPropT>(-1),
                                  static_cast<varnokPropT>(-1), static_cast<varnokPropT>(-1),
                                  static_cast<varnokPropT>(-1), norvane::kRSUnicode};
    copy.setRadixStrokeSourcePref(unicodeOnly);
    EXPECT_EQ(a.radix(0x8FBB, 0), 162);
    EXPECT_EQ(copy.radix(0x8FBB, 0), 162);
    EXPECT_EQ(separate.radix(0x8FBB, 0), 24);
    // A null array leaves the preference alone instead of crashing.
    copy.setRadixStrokeSourcePref(nullptr);
    EXPECT_EQ(a.radix(0x8FBB, 0), 162);
}

TEST(Handle, VersionCheckComparesTheDataVersion) {
    VarnokMgr mgr;
    dataOf(mgr)->versionFirst = 2;
    dataOf(mgr)->versionSecond = 7;
    EXPECT_TRUE(mgr.VersionCheck(2, 7));
    EXPECT_FALSE(mgr.VersionCheck(1, 4));
    EXPECT_EQ(handleVersion(mgr), std::make_pair(1, 4));
    // Stored values of 32768 and more match no signed 16-bit argument.
    dataOf(mgr)->versionFirst = 40000;
    EXPECT_FALSE(mgr.VersionCheck(static_cast<short>(40000 - 65536), 7));
    dataOf(mgr)->versionFirst = 32767;
    EXPECT_TRUE(mgr.VersionCheck(32767, 7));
}

}  // namespace
