// The pre-read file reader: every read, with and without the pre-read
// thread, equals the file's bytes; seeks in and out of the held blocks; a
// file shorter than one block; injected read failures; 64-bit positions.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <thread>

#include "EngineFaults.h"
#include "kernel/Files.h"
#include "kernel/KernelObject.h"
#include "MpegFixtures.h"
#include "PointerVector.h"
#include "PrereadFileReader.h"
#include "kernel/Sync.h"
#include "kernel/Time.h"

using namespace mpegtest;

namespace {

std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
    std::vector<uint8_t> v(size);
    std::mt19937 rng(seed);
    for (auto& b : v) b = (uint8_t)rng();
    return v;
}

std::string MakeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = FixtureDir() + "/" + name;
    WriteBytes(path, bytes);
    return path;
}

// Waits (generously) until the reader holds at least n blocks.
bool WaitBlocks(CPrereadFileReader& r, int n) {
    for (int i = 0; i < 500; ++i) {
        if (r.BlocksHeld() >= n) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace

class PrereadReader : public ::testing::TestWithParam<int> {};

// Random reads and seeks, compared byte for byte with the file: with no
// ring, and with the thread running over rings of a few sizes.
TEST_P(PrereadReader, RandomReadsAndSeeksMatchTheFile) {
    const int slots = GetParam();
    const std::vector<uint8_t> data = Pattern(700000, 7);
    const std::string path = MakeFile("random.bin", data);
    CPrereadFileReader r(slots, 16384, 2);
    ASSERT_TRUE(r.Open(Wide(path).c_str()));
    EXPECT_EQ(r.GetFileSize(), data.size());
    if (slots) {
        ASSERT_TRUE(r.StartPreread(1000));
        EXPECT_TRUE(WaitBlocks(r, 1));
    }
    std::mt19937 rng(11);
    std::vector<uint8_t> buf(70000);
    for (int step = 0; step < 400; ++step) {
        const int kind = (int)(rng() % 10);
        if (kind == 0) {
            r.Seek((int64_t)(rng() % (data.size() + 1000)), 0);
        } else if (kind == 1) {
            r.Seek(-(int64_t)(rng() % 50000), 1);
        } else if (kind == 2) {
            r.Seek((int64_t)(rng() % 50000), 1);
        }
        const uint64_t at = r.GetPosition();
        const DWORD want = 1 + rng() % (kind == 3 ? 70000 : 5000);
        DWORD got = 0;
        ASSERT_TRUE(r.Read(buf.data(), want, &got, rng() % 2));
        const uint64_t expect = at >= data.size() ? 0 : std::min<uint64_t>(want, data.size() - at);
        ASSERT_EQ(got, expect) << "step " << step << " at " << at;
        ASSERT_TRUE(std::equal(buf.begin(), buf.begin() + got, data.begin() + (long)at)) << "step " << step;
        ASSERT_EQ(r.GetPosition(), at + got);
        if (step % 50 == 0) Sleep(5);  // let the thread refill now and then
    }
    r.Close();
    EXPECT_FALSE(r.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Rings, PrereadReader, ::testing::Values(0, 1, 4, 16));

// Sequential reading as the decoder does it: blocks serve the reads and
// blocks passed are dropped; a seek forwards into a held block keeps the
// blocks behind it; a seek backwards drops them all and the file serves.
TEST(PrereadReaderBlocks, SequentialReadsAndSeeksAgainstTheRing) {
    const std::vector<uint8_t> data = Pattern(300000, 3);
    const std::string path = MakeFile("seq.bin", data);
    CPrereadFileReader r(8, 8192, 2);
    ASSERT_TRUE(r.Open(Wide(path).c_str()));
    ASSERT_TRUE(r.StartPreread(2000));
    ASSERT_TRUE(WaitBlocks(r, 8));  // the ring fills and stops
    Sleep(50);
    EXPECT_EQ(r.BlocksHeld(), 8);

    std::vector<uint8_t> buf(4096);
    DWORD got = 0;
    ASSERT_TRUE(r.Read(buf.data(), 4096, &got, TRUE));
    ASSERT_EQ(got, 4096u);
    EXPECT_EQ(r.BlocksHeld(), 8);  // still inside the first block
    ASSERT_TRUE(r.Read(buf.data(), 4096, &got, TRUE));
    EXPECT_LE(r.BlocksHeld(), 8);

    // Forward into the fourth block: the blocks before it go, the rest stays.
    r.Seek(3 * 8192 + 100, 0);
    const int held = r.BlocksHeld();
    EXPECT_EQ(held, 5);
    ASSERT_TRUE(r.Read(buf.data(), 1000, &got, TRUE));
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 1000, data.begin() + 3 * 8192 + 100));

    // Backwards: nothing held covers it; the file serves the read at once.
    // The thread, woken by the seek, is held before its read so that it
    // cannot refill between the seek and the count.
    HANDLE stalled = CreateEvent(nullptr, TRUE, FALSE, nullptr), release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    vell::test::InjectPrereadStall(stalled, release);
    r.Seek(10, 0);
    EXPECT_EQ(r.BlocksHeld(), 0);
    ASSERT_TRUE(r.Read(buf.data(), 4096, &got, TRUE));
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 4096, data.begin() + 10));
    // The thread refills from the new position.
    SetEvent(release);
    EXPECT_TRUE(WaitBlocks(r, 2));
    CloseHandle(stalled);
    CloseHandle(release);

    // Read the rest sequentially; every byte matches.
    uint64_t at = r.GetPosition();
    while (true) {
        ASSERT_TRUE(r.Read(buf.data(), 3000, &got, TRUE));
        if (got == 0) break;
        ASSERT_TRUE(std::equal(buf.begin(), buf.begin() + got, data.begin() + (long)at)) << at;
        at += got;
    }
    EXPECT_EQ(at, data.size());
}

// A file shorter than one block: one block holds it all and the thread
// stops refilling.
TEST(PrereadReaderBlocks, FileShorterThanOneBlock) {
    const std::vector<uint8_t> data = Pattern(1000, 5);
    const std::string path = MakeFile("short.bin", data);
    CPrereadFileReader r(4, 32768, 0);
    ASSERT_TRUE(r.Open(Wide(path).c_str()));
    ASSERT_TRUE(r.StartPreread(2000));
    ASSERT_TRUE(WaitBlocks(r, 1));
    Sleep(100);
    EXPECT_EQ(r.BlocksHeld(), 1);
    std::vector<uint8_t> buf(4000);
    DWORD got = 0;
    ASSERT_TRUE(r.Read(buf.data(), 4000, &got, FALSE));
    ASSERT_EQ(got, 1000u);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 1000, data.begin()));
    ASSERT_TRUE(r.Read(buf.data(), 10, &got, FALSE));
    EXPECT_EQ(got, 0u);
}

// A failed read: the direct read reports it (FALSE, nothing delivered, the
// position unchanged); the thread throws its block away and tries again.
TEST(PrereadReaderBlocks, InjectedReadFailures) {
    const std::vector<uint8_t> data = Pattern(100000, 9);
    const std::string path = MakeFile("fail.bin", data);
    {
        CPrereadFileReader r(0, 0, 0);
        ASSERT_TRUE(r.Open(Wide(path).c_str()));
        std::vector<uint8_t> buf(100);
        DWORD got = 77;
        vell::test::InjectReadFailures(1);
        EXPECT_FALSE(r.Read(buf.data(), 100, &got, FALSE));
        EXPECT_EQ(got, 0u);
        EXPECT_EQ(r.GetPosition(), 0u);
        ASSERT_TRUE(r.Read(buf.data(), 100, &got, FALSE));
        EXPECT_TRUE(std::equal(buf.begin(), buf.end(), data.begin()));
    }
    {
        CPrereadFileReader r(4, 8192, 0);
        ASSERT_TRUE(r.Open(Wide(path).c_str()));
        vell::test::InjectReadFailures(3);
        ASSERT_TRUE(r.StartPreread(0));
        ASSERT_TRUE(WaitBlocks(r, 4));
        vell::test::InjectReadFailures(0);
        std::vector<uint8_t> buf(30000);
        DWORD got = 0;
        ASSERT_TRUE(r.Read(buf.data(), 30000, &got, TRUE));
        ASSERT_EQ(got, 30000u);
        EXPECT_TRUE(std::equal(buf.begin(), buf.end(), data.begin()));
    }
}

// Positions beyond 4 GiB (a sparse file): seeks and reads are 64-bit.
TEST(PrereadReaderBlocks, SixtyFourBitPositions) {
    const std::string path = FixtureDir() + "/sparse.bin";
    const uint64_t farPos = (5ull << 30) + 12345;
    {
        HANDLE f = CreateFile(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        LARGE_INTEGER to;
        to.QuadPart = (LONGLONG)farPos;
        ASSERT_TRUE(SetFilePointerEx(f, to, nullptr, FILE_BEGIN));
        DWORD put = 0;
        ASSERT_TRUE(WriteFile(f, "marker", 6, &put, nullptr));
        CloseHandle(f);
    }
    CPrereadFileReader r(4, 8192, 0);
    ASSERT_TRUE(r.Open(Wide(path).c_str()));
    EXPECT_EQ(r.GetFileSize(), farPos + 6);
    EXPECT_EQ(r.Seek((int64_t)farPos, 0), farPos);
    ASSERT_TRUE(r.StartPreread(2000));
    char buf[6];
    DWORD got = 0;
    ASSERT_TRUE(r.Read(buf, 6, &got, TRUE));
    ASSERT_EQ(got, 6u);
    EXPECT_EQ(std::string(buf, 6), "marker");
    r.Close();
    DeleteFile(Wide(path).c_str());
}

TEST(PrereadReaderBlocks, NoFileAndMissingFile) {
    CPrereadFileReader r(4, 8192, 0);
    char buf[4];
    DWORD got = 1;
    EXPECT_FALSE(r.Read(buf, 4, &got, FALSE));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(r.Seek(0, 0), CPrereadFileReader::kNoFile);
    EXPECT_FALSE(r.Open(Wide(FixtureDir() + "/missing.bin").c_str()));
    EXPECT_FALSE(r.StartPreread(0));
}

TEST(PointerVectorTest, AddInsertRemoveSortFind) {
    CPointerVector v;
    EXPECT_TRUE(v.IsEmpty());
    int a = 3, b = 1, c = 2;
    EXPECT_EQ(v.Add(&a), 0);
    EXPECT_EQ(v.Add(&b), 1);
    EXPECT_TRUE(v.InsertAt(1, &c));
    EXPECT_FALSE(v.InsertAt(5, &c));
    ASSERT_EQ(v.GetCount(), 3);
    EXPECT_EQ(v.GetAt(1), &c);
    EXPECT_EQ(v.GetAt(3), nullptr);
    EXPECT_EQ(v.GetAt(-1), nullptr);
    v.Sort([](void* x, void* y) { return *(int*)x < *(int*)y; });
    EXPECT_EQ(v.GetAt(0), &b);
    EXPECT_EQ(v.GetAt(2), &a);
    EXPECT_EQ(v.Find([](void* x) -> BOOL { return *(int*)x < 2; }), 1);
    EXPECT_EQ(v.Find([](void*) -> BOOL { return TRUE; }), -1);
    EXPECT_EQ(v.RemoveAt(0), &b);
    EXPECT_EQ(v.RemoveAt(7), nullptr);
    EXPECT_EQ(v.RemoveAt(0), &c);
    EXPECT_EQ(v.RemoveAt(0), &a);
    EXPECT_TRUE(v.IsEmpty());
}

// Block sizes from the settings are clamped: zero, tiny, only high bits set,
// and the largest 32-bit value all give a working ring.
TEST(PrereadReaderBlocks, BlockSizesAreClamped) {
    const std::vector<uint8_t> data = Pattern(50000, 13);
    const std::string path = MakeFile("clamp.bin", data);
    for (uint64_t size : {0ull, 3ull, 1ull << 40, 0xFFFFFFFFull}) {
        SCOPED_TRACE(size);
        CPrereadFileReader r(3, size, 0);
        ASSERT_TRUE(r.Open(Wide(path).c_str()));
        ASSERT_TRUE(r.StartPreread(2000));
        std::vector<uint8_t> buf(data.size());
        DWORD got = 0;
        ASSERT_TRUE(r.Read(buf.data(), (DWORD)buf.size(), &got, TRUE));
        ASSERT_EQ(got, data.size());
        EXPECT_TRUE(buf == data);
    }
}

// A pre-read thread that stalls in a read holds no lock meanwhile (the
// reader's own reads go on), and closing the reader gives up on it rather
// than wait for it; the thread ends by itself once its read returns, without
// touching what the reader freed. The stall lasts until the test ends it.
TEST(PrereadReaderBlocks, StalledThreadNeitherBlocksReadsNorClose) {
    const std::vector<uint8_t> data = Pattern(100000, 17);
    const std::string path = MakeFile("stall.bin", data);
    const DWORD hang = 60000;
    HANDLE stalled = CreateEvent(nullptr, TRUE, FALSE, nullptr), release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE closed = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    auto r = std::make_unique<CPrereadFileReader>(4, 8192, 0);
    ASSERT_TRUE(r->Open(Wide(path).c_str()));
    vell::test::InjectPrereadStall(stalled, release);
    ASSERT_TRUE(r->StartPreread(0));
    ASSERT_EQ(WaitForSingleObject(stalled, hang), WAIT_OBJECT_0);
    std::vector<uint8_t> buf(20000);
    DWORD got = 0;
    ASSERT_TRUE(r->Read(buf.data(), 20000, &got, TRUE));
    ASSERT_EQ(got, 20000u);
    EXPECT_TRUE(std::equal(buf.begin(), buf.end(), data.begin()));
    EXPECT_EQ(r->BlocksHeld(), 0);
    std::thread closer([&] {
        r->Close();
        r.reset();
        SetEvent(closed);
    });
    // The close comes back while the thread is still stuck in its read.
    EXPECT_EQ(WaitForSingleObject(closed, hang), WAIT_OBJECT_0);
    EXPECT_EQ(vell::test::PrereadThreadsRunning(), 1);
    SetEvent(release);
    closer.join();
    vell::test::WaitPrereadThreadsEnded(hang);
    EXPECT_EQ(vell::test::PrereadThreadsRunning(), 0);
    for (HANDLE h : {stalled, release, closed}) CloseHandle(h);
}
