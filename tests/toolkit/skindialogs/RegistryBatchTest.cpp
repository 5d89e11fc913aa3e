// The writes a thread gathers in a batch: in the store together when the
// batch ends, the last write of a value winning, a delete not undone by an
// earlier write, batches inside one joining it, other threads unaffected.
#include <gtest/gtest.h>

#include <thread>

#include "registry/Registry.h"
#include "skindialogs/RegistryBatch.h"
#include "skindialogs/RegistryHelpers.h"

namespace {

const char16_t kKey[] = u"Software\\VellTest\\Batch";

bool Has(LPCTSTR value) {
    DWORD type = 0;
    std::vector<BYTE> data;
    return vell::RegReadValueAt(HKEY_CURRENT_USER, kKey, value, &type, &data) == ERROR_SUCCESS;
}

TEST(RegistryBatch, WritesReachTheStoreTogetherWhenTheBatchEnds) {
    RegDeleteKey(HKEY_CURRENT_USER, kKey);
    EXPECT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kKey, u"Gone", u"x"));
    {
        CRegistryBatch batch;
        EXPECT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kKey, u"Position", u"0:01"));
        {
            CRegistryBatch inner;  // joins the outer one
            EXPECT_TRUE(WriteRegistryDWord(HKEY_CURRENT_USER, kKey, u"Elapsed", 1000));
        }
        EXPECT_FALSE(Has(u"Elapsed"));
        EXPECT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kKey, u"POSITION", u"0:02"));
        // A value written, then deleted, stays deleted.
        EXPECT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, kKey, u"Gone", u"y"));
        EXPECT_TRUE(DeleteRegistryValue(HKEY_CURRENT_USER, kKey, u"Gone"));
        // Another thread writes at once.
        std::thread([] { EXPECT_TRUE(WriteRegistryDWord(HKEY_CURRENT_USER, kKey, u"Other", 5)); }).join();
        EXPECT_TRUE(Has(u"Other"));
        EXPECT_FALSE(Has(u"Position"));
    }
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kKey, u"Position", u""), CString(u"0:02"));
    EXPECT_EQ(ReadRegistryDWord(HKEY_CURRENT_USER, kKey, u"Elapsed", 0), 1000u);
    EXPECT_FALSE(Has(u"Gone"));
    RegDeleteKey(HKEY_CURRENT_USER, kKey);
}

}  // namespace
