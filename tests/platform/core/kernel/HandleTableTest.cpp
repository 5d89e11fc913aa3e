// Handle table: handles are never reused and closing twice fails.
#include <gtest/gtest.h>

#include "VellCore.h"

TEST(HandleTable, CloseUnknownAndTwice) {
    auto obj = std::make_shared<vell::KernelObject>(vell::ObjectKind::Other);
    HANDLE h = vell::AddHandle(obj);
    EXPECT_EQ(vell::LookupHandle(h), obj);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    HANDLE h2 = vell::AddHandle(obj);
    EXPECT_NE(h, h2);
    CloseHandle(h2);
}
