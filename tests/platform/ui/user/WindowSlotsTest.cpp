// Window handles fit in 32 bits and name one window of one process of the
// user, so that a handle kept in a REG_DWORD registry value reaches the same
// window from every program; with no slot free a process makes no window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "kernel/Utf.h"
#include "kernel/VellHome.h"

using namespace uitest;

namespace {

class WindowSlotsTest : public UiTest {};

// Makes a window titled after its first argument, says so on the signal of
// the second and keeps it until the word on the third, or until the test
// ends without one: a test that failed leaves no window process behind
// (which would hold the test runner's output open to its time-out). Other
// processes' questions are answered by the listener thread meanwhile.
VELL_TEST_CHILD(slot_window) {
    vtest::PipeSignal up(args.at(1)), go(args.at(2));
    up.KeepSignallingEnd();
    go.KeepWaitingEnd();
    HWND h = Top(vell::FromUtf8(args.at(0)).c_str(), RECT{0, 60, 100, 160});
    if (!h || uintptr_t(h) > 0xFFFFFFFFu) return 10;
    up.Signal();
    go.Wait();
    return 0;
}

// Holds every free slot, then tries to make a window.
VELL_TEST_CHILD(no_free_slot) {
    std::vector<int> held;
    for (int slot = 1; slot <= 255; ++slot) {
        int fd = open((vell::RuntimeDir() + "/slot-" + std::to_string(slot)).c_str(), O_RDWR | O_CREAT, 0600);
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) held.push_back(fd);
    }
    HWND h = Top(u"none", RECT{0, 60, 100, 160});
    return h ? 1 : 0;
}

// Makes a window with the per-user folder on a full disk: a file system of
// its own (root, in a private mount namespace that ends with this child).
// 77 when no file system can be mounted here.
VELL_TEST_CHILD(full_disk_window) {
    const std::string home = args.at(0);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", home.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        return 77;
    setenv("VELL_HOME", home.c_str(), 1);
    if (vell::RuntimeDir().empty()) return 10;
    int fill = open((home + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'f');
    while (write(fill, block.data(), block.size()) > 0) {
    }
    if (errno != ENOSPC) return 11;
    close(fill);
    HWND h = Top(u"on a full disk", RECT{0, 60, 100, 160});
    if (!h) return 12;
    // The slot names this process, as its peers read it.
    struct stat st{};
    std::string slot = vell::RuntimeDir() + "/slot-" + std::to_string(uintptr_t(h) >> 24);
    if (stat(slot.c_str(), &st) != 0 || st.st_size != getpid()) return 13;
    return 0;
}

TEST_F(WindowSlotsTest, HandlesFit32BitsAndNameTheirProcess) {
    HWND mine = MakeTop(u"mine", RECT{0, 60, 100, 160});
    ASSERT_NE(mine, nullptr);
    EXPECT_LE(uintptr_t(mine), 0xFFFFFFFFu);
    HWND child = Keep(Child(mine, 1, RECT{0, 0, 10, 10}));
    EXPECT_EQ(uintptr_t(child) >> 24, uintptr_t(mine) >> 24);  // one slot per process

    vtest::PipeSignal up, go;
    int pid = vtest::StartChild("slot_window", {"peer window", up.Arg(), go.Arg()});
    ASSERT_GT(pid, 0);
    up.KeepWaitingEnd();
    go.KeepSignallingEnd();
    // The peer's window exists once it says so (or it ended without one).
    ASSERT_TRUE(up.Wait()) << "the peer made no window";
    HWND peer = FindWindow(nullptr, u"peer window");
    ASSERT_NE(peer, nullptr);
    EXPECT_LE(uintptr_t(peer), 0xFFFFFFFFu);
    EXPECT_NE(uintptr_t(peer) >> 24, uintptr_t(mine) >> 24);
    DWORD owner = 0;
    GetWindowThreadProcessId(peer, &owner);
    EXPECT_EQ(owner, DWORD(pid));
    // Kept as a DWORD and turned back into a handle, it is the same window.
    DWORD stored = DWORD(uintptr_t(peer));
    EXPECT_TRUE(IsWindow(HWND(uintptr_t(stored))));
    go.Signal();
    EXPECT_EQ(vtest::WaitChild(pid), 0);
    // Its process gone, the handle names nothing.
    EXPECT_FALSE(IsWindow(peer));
}

TEST_F(WindowSlotsTest, NoFreeSlotNoWindow) {
    EXPECT_EQ(vtest::RunChild("no_free_slot"), 0);
}

// A full disk once cost every slot (each wanted a byte of data) and left the
// program without a window and without a word.
TEST_F(WindowSlotsTest, SlotTakenOnAFullDisk) {
    int status = vtest::RunChild("full_disk_window", {vtest::MakeTempSubdir("fullhome")});
    if (status == 77) GTEST_SKIP() << "no file system can be mounted here";
    EXPECT_EQ(status, 0);
}

}  // namespace
