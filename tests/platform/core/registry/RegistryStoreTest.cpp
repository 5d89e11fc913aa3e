// The registry store under faults: a damaged database is set aside for a
// fresh one (reported once) instead of answering wrong values; a write lock
// held by another process delays neither the opening nor any reader, and no
// call waits past the busy time-out; files of the store that this user cannot
// write are named in the error, and so is a full disk.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "kernel/Utf.h"
#include "kernel/VellHome.h"
#include "registry/Registry.h"

namespace {

const char16_t kKey[] = u"Software\\VellTest\\Store";
constexpr int kValues = 200;

std::u16string ValueName(int i) { return u"v" + vell::FromUtf8(std::to_string(i)); }

std::string StorePath() { return vell::HomeDir() + "/registry.db"; }

int64_t Millis(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// Sends this process's stderr to a file, for a parent to count the notices.
void StderrTo(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(fd, 2);
    close(fd);
}

int CountLines(const std::string& text, const std::string& word) {
    int n = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, 6, "vell: ") == 0 && text.substr(start, end - start).find(word) != std::string::npos)
            ++n;
        start = end + 1;
    }
    return n;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    return out;
}

void Overwrite(const std::string& path, size_t offset, size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string junk(size, '\0');
    for (char& c : junk) c = char(rng());
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, junk.data(), junk.size(), off_t(offset)), ssize_t(size));
    close(fd);
}

// Damage is done to the database file alone: its log has been written into it.
void DropLog(const std::string& db) {
    unlink((db + "-wal").c_str());
    unlink((db + "-shm").c_str());
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

// Leaves a rollback journal beside db as a program killed in the middle of a
// write leaves it ("hot"), holding the pages of another store: whoever opens
// db next plays those pages into it.
void PlantStaleJournal(const std::string& db, const std::string& foreignDb) {
    std::vector<uint8_t> foreign = vtest::ReadBytes(foreignDb);
    ASSERT_GE(foreign.size(), 3 * 4096u);
    const size_t pageSize = size_t(foreign[16]) << 8 | foreign[17];
    const uint32_t nonce = 0x5eed1234;
    const uint32_t pages = uint32_t(foreign.size() / pageSize) - 1;  // page 2 onwards
    std::vector<uint8_t> j(512, 0);  // the header fills one sector
    static const uint8_t magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    std::copy(magic, magic + 8, j.begin());
    Put32(j, 8, pages);
    Put32(j, 12, nonce);
    Put32(j, 16, uint32_t(std::filesystem::file_size(db) / pageSize));
    Put32(j, 20, 512);
    Put32(j, 24, uint32_t(pageSize));
    for (uint32_t p = 2; p < pages + 2; ++p) {
        const uint8_t* page = foreign.data() + (p - 1) * pageSize;
        size_t at = j.size();
        j.resize(at + 4 + pageSize + 4);
        Put32(j, at, p);
        std::copy(page, page + pageSize, j.begin() + ptrdiff_t(at + 4));
        uint32_t sum = nonce;
        for (ptrdiff_t x = ptrdiff_t(pageSize) - 200; x >= 0; x -= 200) sum += page[x];
        Put32(j, at + 4 + pageSize, sum);
    }
    ASSERT_TRUE(vtest::WriteBytes(db + "-journal", j));
}

}  // namespace

// args: count, first value, then "fresh" to delete the key first and "flush"
// to write the log into the database file.
VELL_TEST_CHILD(store_fill) {
    if (vtest::IsRoot() && getenv("VELL_TEST_AS_OTHER") && !vtest::BecomeOtherUser()) return 9;
    int count = std::stoi(args.at(0));
    DWORD first = DWORD(std::stoul(args.at(1)));
    auto flag = [&](const char* f) { return std::find(args.begin() + 2, args.end(), f) != args.end(); };
    if (flag("fresh")) RegDeleteKey(HKEY_CURRENT_USER, kKey);
    for (int i = 0; i < count; ++i)
        if (!vell::RegWriteDWord(HKEY_CURRENT_USER, kKey, ValueName(i).c_str(), first + DWORD(i))) return 1;
    if (flag("flush")) {
        HKEY k = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &k) != ERROR_SUCCESS || RegFlushKey(k) != ERROR_SUCCESS)
            return 2;
        RegCloseKey(k);
    }
    return 0;
}

// A program starting on a damaged store: it runs on defaults, and what it
// writes now is kept. args: the file for its stderr.
VELL_TEST_CHILD(store_after_damage) {
    StderrTo(args.at(0));
    DWORD d = 0;
    for (int i = 0; i < kValues; ++i)
        if (vell::RegReadDWord(HKEY_CURRENT_USER, kKey, ValueName(i).c_str(), d)) return 1;
    if (!vell::RegWriteDWord(HKEY_CURRENT_USER, kKey, u"after", 7)) return 2;
    if (!vell::RegReadDWord(HKEY_CURRENT_USER, kKey, u"after", d) || d != 7) return 3;
    if (!vell::RegKeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell\\Keys\\40C1")) return 4;
    return 0;
}

TEST(RegistryStore, DamagedStoreIsSetAsideAndAFreshOneStarted) {
    struct Case {
        const char* name;
        std::function<void(const std::string& db)> damage;
    };
    const Case cases[] = {
        {"truncated",
         [](const std::string& db) {
             DropLog(db);
             ASSERT_EQ(truncate(db.c_str(), off_t(std::filesystem::file_size(db) / 2 + 100)), 0);
         }},
        {"random bytes",
         [](const std::string& db) {
             DropLog(db);
             Overwrite(db, 0, std::filesystem::file_size(db), 1);
         }},
        {"one page overwritten",
         [](const std::string& db) {
             DropLog(db);
             size_t pages = std::filesystem::file_size(db) / 4096;
             ASSERT_GE(pages, 3u);
             Overwrite(db, (pages - 2) * 4096, 4096, 2);
         }},
        {"stale journal of another store",
         [](const std::string& db) {
             DropLog(db);
             std::string other = vtest::MakeTempSubdir("other");
             {
                 vtest::ScopedEnv home("VELL_HOME", other);
                 ASSERT_EQ(vtest::RunChild("store_fill", {"300", "1000", "flush"}), 0);
             }
             PlantStaleJournal(db, other + "/registry.db");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string home = vtest::MakeTempSubdir("damaged");
        vtest::ScopedEnv useHome("VELL_HOME", home);
        ASSERT_EQ(vtest::RunChild("store_fill", {std::to_string(kValues), "1", "flush"}), 0);
        c.damage(home + "/registry.db");
        std::string log = vtest::MakeTempSubdir("log") + "/stderr.txt";
        EXPECT_EQ(vtest::RunChild("store_after_damage", {log}), 0);
        std::string said = vtest::ReadWholeFile(log);
        EXPECT_EQ(CountLines(said, "damaged"), 1) << said;
        int aside = 0;
        for (const std::string& n : Names(home))
            aside += n.rfind("registry.db.damaged-", 0) == 0 && n.find("-wal") == std::string::npos;
        EXPECT_EQ(aside, 1);
        // The next program finds the fresh store in order.
        EXPECT_EQ(vtest::RunChild("store_fill", {"1", "5"}), 0);
    }
}

// ---- a write lock held by another process ---------------------------------------------------

// Holds the store's write lock as a process in the middle of a write does (the
// log's write lock is byte 120 of the -shm file), tells the parent through the
// named pipe args[0], and waits to be killed.
VELL_TEST_CHILD(store_hold_write_lock) {
    if (!vell::RegWriteDWord(HKEY_CURRENT_USER, kKey, u"held", 1)) return 1;
    int shm = open((StorePath() + "-shm").c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 120;
    lock.l_len = 1;
    if (shm < 0 || fcntl(shm, F_SETLK, &lock) != 0) return 2;
    int ready = open(args.at(0).c_str(), O_WRONLY | O_CLOEXEC);
    if (ready < 0 || write(ready, "1", 1) != 1) return 3;
    close(ready);
    for (;;) pause();
}

// A program starting while another writes: it opens the store and reads at
// once; its own write gives up after the busy time-out, not later.
VELL_TEST_CHILD(store_fresh_reader) {
    DWORD d = 0;
    if (!vell::RegReadDWord(HKEY_CURRENT_USER, kKey, u"held", d) || d != 1) return 1;
    auto start = std::chrono::steady_clock::now();
    if (vell::RegWriteDWord(HKEY_CURRENT_USER, kKey, u"blocked", 1)) return 2;
    int64_t waited = Millis(start);
    if (waited < vell::kRegistryBusyTimeoutMs - 50 || waited > vell::kRegistryBusyTimeoutMs + 4000) return 3;
    return 0;
}

class HeldWriteLock : public ::testing::Test {
protected:
    void SetUp() override {
        std::string fifo = vtest::MakeTempSubdir("lock") + "/ready";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        holder_ = vtest::StartChild("store_hold_write_lock", {fifo});
        ASSERT_GT(holder_, 0);
        pollfd pf{fd, POLLIN, 0};
        ASSERT_EQ(poll(&pf, 1, 60000), 1) << "the holder never took the lock";
        close(fd);
    }
    void TearDown() override {
        if (holder_ > 0) {
            kill(holder_, SIGKILL);
            vtest::WaitChild(holder_);
        }
    }
    int holder_ = -1;
};

TEST_F(HeldWriteLock, AFreshProcessOpensAndReadsAtOnce) {
    EXPECT_EQ(vtest::RunChild("store_fresh_reader"), 0);
}

TEST_F(HeldWriteLock, ReadersOfAProcessDoNotQueueBehindItsWriter) {
    std::atomic<bool> writing{false}, wrote{false};
    std::atomic<int64_t> writeTook{0};
    std::thread writer([&] {
        writing = true;
        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(vell::RegWriteDWord(HKEY_CURRENT_USER, kKey, u"blocked", 1));
        writeTook = Millis(start);
        wrote = true;
    });
    while (!writing) std::this_thread::yield();
    for (int i = 0; i < 10; ++i) {
        DWORD d = 0;
        EXPECT_TRUE(vell::RegReadDWord(HKEY_CURRENT_USER, kKey, u"held", d));
        EXPECT_EQ(d, 1u);
    }
    EXPECT_FALSE(wrote) << "the reads waited for the writer";
    writer.join();
    EXPECT_LE(writeTook, vell::kRegistryBusyTimeoutMs + 4000);
}

// ---- files of the store that this user cannot write ---------------------------------------

// A program whose store has a log left by another user: writes fail, and the
// error names the files. args: the file for its stderr.
VELL_TEST_CHILD(store_blocked) {
    if (vtest::IsRoot() && !vtest::BecomeOtherUser()) return 9;
    StderrTo(args.at(0));
    return vell::RegWriteDWord(HKEY_CURRENT_USER, kKey, u"blocked", 1) ? 1 : 0;
}

TEST(RegistryStore, LogFilesThisUserCannotWriteAreNamed) {
    // As root the store belongs to another user and its log to root; otherwise
    // the log is made read-only.
    vtest::OtherUserFolder other;
    std::string home = vtest::IsRoot() ? other.path() : vtest::MakeTempSubdir("blocked");
    ASSERT_FALSE(home.empty());
    vtest::ScopedEnv useHome("VELL_HOME", home);
    vtest::ScopedEnv asOther("VELL_TEST_AS_OTHER", "1");
    ASSERT_EQ(vtest::RunChild("store_fill", {"5", "1"}), 0);
    std::string db = home + "/registry.db";
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string f = db + suffix;
        ASSERT_EQ(access(f.c_str(), F_OK), 0) << f;
        if (vtest::IsRoot()) {
            ASSERT_EQ(chown(f.c_str(), 0, 0), 0);
        }
        ASSERT_EQ(chmod(f.c_str(), vtest::IsRoot() ? 0644 : 0444), 0);
    }
    std::string log = home + "/stderr.txt";
    EXPECT_EQ(vtest::RunChild("store_blocked", {log}), 0);
    std::string said = vtest::ReadWholeFile(log);
    EXPECT_NE(said.find("registry.db-wal"), std::string::npos) << said;
    EXPECT_NE(said.find("registry.db-shm"), std::string::npos) << said;
    EXPECT_NE(said.find("remove them"), std::string::npos) << said;
}

// ---- a full disk ------------------------------------------------------------------------

// A store whose disk fills up: writes fail, and stderr says why, once. The
// disk is a file system of its own (root, in a private mount namespace that
// ends with this child); 77 when none can be mounted. args: the per-user
// folder, the file for its stderr.
VELL_TEST_CHILD(store_full_disk) {
    const std::string home = args.at(0);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", home.c_str(), "tmpfs", 0, "size=512k,mode=0700") != 0)
        return 77;
    setenv("VELL_HOME", home.c_str(), 1);
    StderrTo(args.at(1));
    if (!vell::RegWriteDWord(HKEY_CURRENT_USER, kKey, u"before", 1)) return 10;
    int fill = open((home + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'f');
    while (write(fill, block.data(), block.size()) > 0) {
    }
    close(fill);
    const std::vector<BYTE> big(64 * 1024, 7);
    int failed = 0;
    for (int i = 0; i < 8; ++i)
        if (!vell::RegWriteBinary(HKEY_CURRENT_USER, kKey, ValueName(i).c_str(), big.data(), UINT(big.size())))
            ++failed;
    DWORD before = 0;
    if (!vell::RegReadDWord(HKEY_CURRENT_USER, kKey, u"before", before) || before != 1) return 11;
    return failed == 8 ? 0 : 12;
}

TEST(RegistryStore, AFullDiskIsSaidOnce) {
    const std::string log = vtest::MakeTempSubdir("fulllog") + "/stderr.txt";
    int status = vtest::RunChild("store_full_disk", {vtest::MakeTempSubdir("fullstore"), log});
    if (status == 77) GTEST_SKIP() << "no file system can be mounted here";
    EXPECT_EQ(status, 0);
    const std::string said = vtest::ReadWholeFile(log);
    EXPECT_EQ(CountLines(said, "the disk is full"), 1) << said;
}
