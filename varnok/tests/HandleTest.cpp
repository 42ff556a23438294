// Sharing and release of the database between handles.
#include <gtest/gtest.h>
#include <varnok/VarnokMgr.h>

using norvane::VarnokMgr;

TEST(Handle, NewHandleIsEmptyWithVersion14) {
    VarnokMgr mgr;
    EXPECT_FALSE(mgr.IsValid());
    EXPECT_TRUE(mgr.VersionCheck(1, 4));
    EXPECT_FALSE(mgr.VersionCheck(4, 1));
}
