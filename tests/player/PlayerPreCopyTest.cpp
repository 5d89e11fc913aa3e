// Playing from copies in the pre-copy folder: the copy itself (exact bytes,
// short memory, no room, failures), the copy before each track, the next
// track copied in the background and played from its copy, skipping away
// from or onto a background copy, a cancelled copy, and two files of one
// name following each other.
#include <mutex>

#include "frame/DlgWait.h"
#include "kernel/FakeResources.h"
#include "playback/ErrorList.h"
#include "PlayerTestSupport.h"

using namespace playertest;

namespace {

// The wait window's worker names the job it runs (GetRunningJob), then puts
// the job's text into the label under the label's lock, then runs it. A test
// that holds that lock keeps the worker between the two: job 14 counts as
// running while the copy it would resume still stands held.
struct LabelLock : CColorStatic {
    static std::recursive_mutex& Of(CColorStatic& label) { return label.*(&LabelLock::m_lock); }
};

// A tap in the wait window's box while job 14 runs and the copy stands held.
// Posted ahead of the skip, it runs in the window's loop before the window
// starts its worker (which the window posts from its init) and holds the
// label until the tap has set the cancel flag.
bool g_tapArmed = false, g_tappedDuringJob14 = false;
void CALLBACK TapDuringJob14(HWND, UINT, UINT_PTR, DWORD) {
    CDlgWait* wait = WaitWindow();
    if (!wait) {  // the skip has not opened the window yet
        if (g_tapArmed) PostThreadMessage(GetCurrentThreadId(), WM_TIMER, 0, (LPARAM)&TapDuringJob14);
        return;
    }
    g_tapArmed = false;
    CMainFrame* frame = theApp.m_pFrame;
    std::lock_guard<std::recursive_mutex> hold(LabelLock::Of(wait->GetLabel()));
    if (!PumpUntil([&] { return wait->GetRunningJob() == WaitJobResumePreCopy; }) || Probe(frame).PreCopier().IsCancelled()) return;
    RECT box = wait->GetBoxRect(), window;
    wait->GetWindowRect(&window);
    vell::test::Tap(window.left + (box.left + box.right) / 2, window.top + (box.top + box.bottom) / 2);
    g_tappedDuringJob14 = PumpUntil([&] { return Probe(frame).PreCopier().IsCancelled() != FALSE; });
}

class PlayerPreCopyTest : public PlayerTest {
protected:
    void TearDown() override {
        PlayerTest::TearDown();
        vell::test::ClearFakeDiskFreeSpace();
        vell::test::ClearFakeAvailablePhysicalMemory();
    }
    // A player that copies each track before playing it (in the background
    // with background), playing in real time.
    CMainFrame* StartCopying(const std::vector<std::string>& files, bool background) {
        SetDword(u"Settings", u"PreCopy", 1);
        SetDword(u"Settings", u"PreCopyBG", background ? 1 : 0);
        setenv("VELL_AUDIO", "null", 1);
        return StartWith(files);
    }
    std::string Temp(const std::string& name) const { return ProgramFile("Temp/" + name); }
    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
    static bool SameBytes(const std::string& a, const std::string& b) {
        return vtest::RunTool({"cmp", "-s", a, b}) == 0;
    }
    // A copy of file under another folder and name (two albums' "01.wav").
    static std::string CopyAs(const std::string& file, const std::string& path) {
        EXPECT_EQ(vtest::RunTool({"mkdir", "-p", path.substr(0, path.rfind('/'))}), 0);
        EXPECT_EQ(vtest::RunTool({"cp", file, path}), 0);
        return path;
    }
    CString PlayedCopy() {
        Settle();
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        return Probe(Frame()).PreCopier().PlayedCopy();
    }
    // The file the played copy is, wherever the player's path for it leads
    // (the user's copy of the program folder's Temp); empty for none.
    std::string PlayedFile() {
        const CString copy = PlayedCopy();
        return copy.IsEmpty() ? std::string() : vell::UserCopyPath(Narrow(copy));
    }
    // As if an earlier background copy had made file's copy: the first track
    // then plays from it without a copy of its own before.
    void PretendCopied(const std::string& file) {
        const std::string name = file.substr(file.rfind('/') + 1);
        CopyAs(file, Temp(name));
        Probe(Frame()).PreCopier().SetCopy(Wide(file), Wide(Temp(name)), TRUE);
    }
    // The monitor starts the background copy at its seventh pass of a track,
    // which a loaded machine may make before the test has set the next
    // track: the test starts it as the monitor would (a copy the monitor has
    // started already stays the only one).
    void StartCopyAsTheMonitor() {
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        Probe(Frame()).StartPreCopy();
    }
    bool WaitCopyHeld() {
        return PumpUntil([&] { return Probe(Frame()).PreCopier().IsHeld() != FALSE; });
    }
    // Under the player's mutex: a copy PlayTrack has just taken over for
    // playback is no longer "done".
    bool WaitCopyDone() {
        return PumpUntil([&] {
            CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
            return Probe(Frame()).PreCopier().IsDone() && !Probe(Frame()).PreCopier().IsRunning();
        });
    }
    // The next track, as the track-information worker names it once a track
    // has started (empty: none yet).
    void SetNext(const std::string& file) {
        CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
        ListData(Frame()).m_nextFile = Wide(file);
    }
    bool WaitEntry(int entry) {
        return PumpUntil([&] {
            CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
            return ListData(Frame()).m_currentEntry == entry;
        });
    }
};

// Job 11's copy on its own: the bytes, the blocks, and every way it gives up.
TEST_F(PlayerPreCopyTest, CopyFileTable) {
    CMainFrame* frame = StartWith({});
    ASSERT_NE(frame, nullptr);
    const std::string big = FixtureFolder() + "/big.bin";
    if (!Exists(big)) {
        ASSERT_EQ(vtest::RunTool({"sh", "-c", "head -c 20000000 /dev/urandom > '" + big + "'"}), 0);
    }
    const std::string inTemp = CopyAs(Wav("own.wav", 1), Temp("own.wav"));
    struct Case {
        const char* what;
        std::string source;
        uint64_t freeSpace;        // 0: the real one
        uint64_t memory;           // 0: the real one
        bool copied;
        const char16_t* error;     // the error line's end, or none
    } cases[] = {
        {"20 MB", big, 0, 0, true, nullptr},
        {"20 MB in 88 KB blocks", big, 0, 600 * 1024, true, nullptr},
        {"exactly the free space", big, 20000000, 0, true, nullptr},
        {"no room", big, 19999999, 0, false, nullptr},
        {"missing source", FixtureFolder() + "/missing.bin", 0, 0, false, nullptr},
        {"its own target", inTemp, 0, 0, false, nullptr},
        {"memory under 64 KB over the reserve", big, 0, 560 * 1024, false, nullptr},
        {"low memory", big, 0, 300 * 1024, false, u": Not enough main memory available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearErrors();
        if (c.freeSpace) vell::test::FakeDiskFreeSpace(c.freeSpace);
        if (c.memory) vell::test::FakeAvailablePhysicalMemory(c.memory);
        const std::string name = c.source.substr(c.source.rfind('/') + 1);
        Probe(frame).PreCopier().SetCopy(Wide(c.source), Wide(Temp(name)));
        Probe(frame).PreCopier().CopyNow();
        vell::test::ClearFakeDiskFreeSpace();
        vell::test::ClearFakeAvailablePhysicalMemory();
        EXPECT_EQ(Probe(frame).PreCopier().IsDone() != FALSE, c.copied);
        EXPECT_EQ(Probe(frame).PreCopier().IsCancelled() != FALSE, !c.copied);
        if (c.copied) {
            EXPECT_TRUE(SameBytes(c.source, Temp(name)));
            EXPECT_EQ(Probe(frame).PreCopier().Progress(), Wide("100% - Copying " + name));
            unlink(Temp(name).c_str());
        } else if (c.source != inTemp) {
            EXPECT_FALSE(Exists(Temp(name)));
        }
        if (c.error) {
            ASSERT_EQ(theApp.m_errors.GetSize(), 1);
            EXPECT_EQ(theApp.m_errors[0], Wide(c.source) + c.error);
        } else {
            EXPECT_EQ(theApp.m_errors.GetSize(), 0);
        }
    }
    EXPECT_TRUE(SameBytes(inTemp, Wav("own.wav", 1)));  // never cut by copying onto itself
}

// Without PreCopyBG each track is copied before it plays, and the copy goes
// when the next track starts or playback stops; a full card plays the files
// themselves, without an error line.
TEST_F(PlayerPreCopyTest, CopyBeforeEachTrack) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "no room" : "room");
        ResetRegistry();
        if (full) vell::test::FakeDiskFreeSpace(1000);
        CMainFrame* frame = StartCopying({Wav("first.wav", 30), Wav("second.wav", 30)}, false);
        ClearErrors();
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(WaitPlaying(true));
        EXPECT_EQ(PlayedFile(), full ? std::string() : Temp("first.wav"));
        EXPECT_EQ(Exists(Temp("first.wav")), !full);
        Command(ID_NEXT_TRACK);
        ASSERT_TRUE(WaitEntry(1));
        EXPECT_EQ(PlayedFile(), full ? std::string() : Temp("second.wav"));
        EXPECT_FALSE(Exists(Temp("first.wav")));
        if (!full) {
            EXPECT_TRUE(SameBytes(Temp("second.wav"), Wav("second.wav", 30)));
        }
        Command(ID_STOP);
        EXPECT_EQ(Probe(frame).PreCopier().PlayedCopy(), CString());
        EXPECT_FALSE(Exists(Temp("second.wav")));
        EXPECT_EQ(theApp.m_errors.GetSize(), 0);
        Stop();
        vell::test::ClearFakeDiskFreeSpace();
    }
}

// The wait window shows how far the copy has come: held between two blocks
// (or ended), its label reads "<n>% - Copying <name>".
CString g_labelDuringCopy;
bool g_readArmed = false;
void CALLBACK ReadLabelDuringCopy(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_readArmed) return;
    CDlgWait* wait = WaitWindow();
    CMainFrame* frame = theApp.m_pFrame;
    if (!wait || wait->GetRunningJob() != WaitJobResumePreCopy) {  // not yet
        PostThreadMessage(GetCurrentThreadId(), WM_TIMER, 0, (LPARAM)&ReadLabelDuringCopy);
        return;
    }
    g_readArmed = false;
    Probe(frame).PreCopier().StopAtNextBlock();
    PumpUntil([&] { return Probe(frame).PreCopier().IsHeld() || !Probe(frame).PreCopier().IsRunning(); });
    g_labelDuringCopy = wait->GetLabel().GetText();
    Probe(frame).PreCopier().GoOn();
}

TEST_F(PlayerPreCopyTest, TheWaitWindowShowsTheProgress) {
    StartCopying({Wav("three-blocks.wav", 3)}, false);
    g_labelDuringCopy.Empty();
    g_readArmed = true;
    PostThreadMessage(GetCurrentThreadId(), WM_TIMER, 0, (LPARAM)&ReadLabelDuringCopy);
    Command(ID_PLAY_PAUSE);
    g_readArmed = false;
    ASSERT_TRUE(WaitPlaying(true));
    const std::string label = Narrow(g_labelDuringCopy);
    const size_t percent = label.find("% - Copying three-blocks.wav");
    ASSERT_NE(percent, std::string::npos) << label;
    const int done = std::stoi(label.substr(0, percent));
    EXPECT_TRUE(done > 0 && done <= 100) << label;
}

// With PreCopyBG the next track is copied while the current one plays, and
// played from that copy; the copy of the track before goes.
TEST_F(PlayerPreCopyTest, NextTrackCopiedInTheBackground) {
    CMainFrame* frame = StartCopying({Wav("bg1.wav", 3), Wav("bg2.wav", 2)}, true);
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    EXPECT_EQ(PlayedFile(), Temp("bg1.wav"));
    SetNext(Wav("bg2.wav", 2));
    ASSERT_TRUE(WaitCopyDone());
    EXPECT_EQ(Probe(frame).PreCopier().Source(), Wide(Wav("bg2.wav", 2)));
    EXPECT_TRUE(SameBytes(Temp("bg2.wav"), Wav("bg2.wav", 2)));
    ASSERT_TRUE(WaitEntry(1));  // the first track ended by itself
    // The entry is the current one from its open's start; the copy is played once it has opened.
    EXPECT_TRUE(PumpUntil([&] { return PlayedFile() == Temp("bg2.wav"); })) << PlayedFile();
    EXPECT_FALSE(Exists(Temp("bg1.wav")));
    ASSERT_TRUE(WaitPlaying(false));  // the last track's end deletes its copy
    EXPECT_FALSE(Exists(Temp("bg2.wav")));
}

// When the background copy may start: once per track, only while the track
// plays from a copy, and not when the same track comes again or nothing follows.
TEST_F(PlayerPreCopyTest, BackgroundCopyConditions) {
    CMainFrame* frame = StartCopying({Wav("long.wav", 30), Wav("next.wav", 1)}, true);
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    SetNext(Wav("next.wav", 1));
    StartCopyAsTheMonitor();
    ASSERT_TRUE(WaitCopyDone());
    CSingleLock lock(&Frame()->Playlist().ListLock(), TRUE);
    Probe(frame).PreCopier().Stop();
    EXPECT_FALSE(Exists(Temp("next.wav")));  // a done copy nobody plays goes
    const CString playedCopy = Probe(frame).PreCopier().PlayedCopy(), nextFile = ListData(frame).m_nextFile.Get();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool starts;
    } cases[] = {
        {"as the monitor does", [] {}, true},
        {"repeat track", [&] { ListData(frame).m_repeatMode = RepeatTrack; }, false},
        {"stop after track", [&] { ListData(frame).m_repeatMode = RepeatStopAfterTrack; }, false},
        {"playing the file itself", [&] { Probe(frame).PreCopier().SetPlayedCopy(CString()); }, false},
        {"the next is a stream", [&] { ListData(frame).m_nextFile = u"http://127.0.0.1:9/radio"; }, false},
        {"no next", [&] { ListData(frame).m_nextFile.Empty(); }, false},
        {"a copy was cancelled", [&] { Probe(frame).PreCopier().Cancel(); }, false},
        {"PreCopyBG off", [&] { theApp.m_preCopyBG = 0; HandOutSettings(); }, false},
    };
    const RepeatMode repeat = ListData(frame).m_repeatMode;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Probe(frame).PreCopier().ClearCancel();
        c.change();
        Probe(frame).StartPreCopy();
        EXPECT_EQ(Probe(frame).PreCopier().HasThread() != FALSE, c.starts);
        Probe(frame).PreCopier().Stop();
        ListData(frame).m_repeatMode = repeat;
        Probe(frame).PreCopier().SetPlayedCopy(playedCopy);
        ListData(frame).m_nextFile = nextFile;
        theApp.m_preCopyBG = 1;
        HandOutSettings();
    }
}

// Skipping away from the track being copied stops that copy and deletes
// its part; skipping onto it waits for the rest (the wait window's job 14)
// and plays the copy; a tap in the wait window's box during job 14 cancels
// the copy, deletes its part and leaves the file to play from where it is.
TEST_F(PlayerPreCopyTest, SkippingWhileTheNextIsCopied) {
    enum Skip { Elsewhere, OntoIt, OntoItTapped };
    for (Skip skip : {Elsewhere, OntoIt, OntoItTapped}) {
        SCOPED_TRACE(skip);
        ResetRegistry();
        CMainFrame* frame = StartCopying({Wav("playing.wav", 30), Wav("copied.wav", 3), Wav("other.wav", 1)}, true);
        ClearErrors();
        PretendCopied(Wav("playing.wav", 30));
        Probe(frame).PreCopier().Hold();  // the background copy stops after its first block
        Command(ID_PLAY_PAUSE);
        ASSERT_TRUE(WaitPlaying(true));
        SetNext(Wav("copied.wav", 3));
        ASSERT_TRUE(WaitCopyHeld());
        EXPECT_TRUE(Exists(Temp("copied.wav")));
        EXPECT_EQ(Probe(frame).PreCopier().Progress().Right(20), CString(u"- Copying copied.wav"));
        if (skip == Elsewhere) {
            frame->Playlist().SelectRow(2);
            Command(ID_PLAY_PAUSE);  // another row while playing: that row plays
            ASSERT_TRUE(WaitEntry(2));
            EXPECT_FALSE(Exists(Temp("copied.wav")));
            EXPECT_EQ(PlayedFile(), Temp("other.wav"));
        } else {
            g_tapArmed = g_tappedDuringJob14 = false;
            if (skip == OntoItTapped) {
                g_tapArmed = true;
                PostThreadMessage(GetCurrentThreadId(), WM_TIMER, 0, (LPARAM)&TapDuringJob14);
            }
            Command(ID_NEXT_TRACK);
            g_tapArmed = false;
            EXPECT_EQ(g_tappedDuringJob14, skip == OntoItTapped);
            ASSERT_TRUE(WaitEntry(1));
            EXPECT_FALSE(Probe(frame).PreCopier().HasThread());
            if (skip == OntoIt) {
                EXPECT_EQ(PlayedFile(), Temp("copied.wav"));
                EXPECT_TRUE(SameBytes(Temp("copied.wav"), Wav("copied.wav", 3)));
            } else {
                EXPECT_EQ(PlayedCopy(), CString());
                // The cancelled copy's thread deletes its part as it ends.
                EXPECT_TRUE(PumpUntil([&] { return !Exists(Temp("copied.wav")); }));
                EXPECT_EQ(frame->Playback().CurrentFile(), Wide(Wav("copied.wav", 3)));
            }
        }
        EXPECT_TRUE(Playing());
        EXPECT_FALSE(Exists(Temp("playing.wav")));
        EXPECT_EQ(theApp.m_errors.GetSize(), 0);
        Stop();
    }
}

// Two albums' "01.wav" one after the other: the second is copied beside the
// first, which plays meanwhile, and never over it. The tracks last longer
// than the test: the next track comes by the skip command, never by a track
// end that a loaded machine may bring before the copies are compared.
TEST_F(PlayerPreCopyTest, SameNamesNeverClobberThePlayingCopy) {
    const std::string first = CopyAs(Wav("album-a.wav", 30), FixtureFolder() + "/a/01.wav");
    const std::string second = CopyAs(Wav("album-b.wav", 30), FixtureFolder() + "/b/01.wav");
    const std::string third = CopyAs(Wav("album-c.wav", 1), FixtureFolder() + "/c/01.wav");
    StartCopying({first, second, third}, true);
    Command(ID_PLAY_PAUSE);
    ASSERT_TRUE(WaitPlaying(true));
    EXPECT_EQ(PlayedFile(), Temp("01.wav"));
    SetNext(second);
    StartCopyAsTheMonitor();
    ASSERT_TRUE(WaitCopyDone());
    EXPECT_TRUE(SameBytes(Temp("01.wav"), first));
    EXPECT_TRUE(SameBytes(Temp("1-01.wav"), second));
    SetNext("");  // until the second track has started
    Command(ID_NEXT_TRACK);
    ASSERT_TRUE(WaitEntry(1));
    EXPECT_EQ(PlayedFile(), Temp("1-01.wav"));
    SetNext(third);
    StartCopyAsTheMonitor();
    ASSERT_TRUE(WaitCopyDone());
    EXPECT_TRUE(SameBytes(Temp("1-01.wav"), second));
    EXPECT_TRUE(SameBytes(Temp("01.wav"), third));  // the name is free again
    Command(ID_NEXT_TRACK);
    ASSERT_TRUE(WaitEntry(2));
    EXPECT_EQ(PlayedFile(), Temp("01.wav"));
}

}  // namespace
