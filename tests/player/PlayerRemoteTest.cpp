// Remote control: media-player UI plug-ins loaded at start and handed the
// dummy core, whose calls become the player's commands (the test plug-in
// uiplugin.so makes them); and the hidden media-player window, whose skin
// buttons turn taps from another process into commands and whose keys reach
// the frame.
#include <algorithm>
#include <filesystem>
#include <set>

#include "FrameTrace.h"
#include "PlayerTestSupport.h"
#include "frame/HeadsetPlugIns.h"
#include "frame/WmpButtonWnd.h"
#include "remote/DummyWMPCore.h"

using namespace playertest;

namespace {

// The braces belong to the text: it is appended as it stands as a key name, both below CLSID and
// below the UI plug-in list, so the two entries name the same class.
const char16_t kPluginClsid[] = u"{0C0B11B4-E502-4927-9EAF-83D7E25F019F}";
const char16_t kUiPluginsKey[] = u"Software\\Microsoft\\MediaPlayer\\UIPlugins";
const char16_t kSkinsKey[] = u"Software\\Microsoft\\MediaPlayer\\Skins";
const char16_t kParametersKey[] = u"Software\\Microsoft\\Windows Media Player\\Parameters";

// Starts from the running executable and not the working directory, so the tests find the plug-in
// wherever they are run from.
std::string PluginPath() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/uiplugin.so";
}

// Writes the unnamed value of a key and creates the key if it is missing. The ASSERT returns from
// this helper alone: a caller goes on after a failure, which is then recorded but does not stop
// the test.
void SetDefault(HKEY root, const std::u16string& key, const std::u16string& value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), ERROR_SUCCESS);
    // REG_SZ data is counted in bytes with its terminator, and a character takes two: an empty
    // value is written as 2 bytes, a three-letter one as 8.
    RegSetValueEx(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                  DWORD((value.size() + 1) * 2));
    RegCloseKey(k);
}

// The test plug-in's exports, from the copy the player loaded.
struct Plugin {
    HMODULE module = nullptr;
    int (*live)() = nullptr;
    HWND (*parent)() = nullptr;
    int (*hasCore)() = nullptr;
    HRESULT (*call)(const char16_t*, LONG*) = nullptr;

    // Loading the path the player has already loaded yields the same module with the same globals,
    // so the counts read through these exports are the player's. Construct this after the player
    // has started. If the load fails the pointers stay null, which the test checks before it calls
    // through them.
    Plugin() {
        module = LoadLibrary(Wide(PluginPath()));
        if (!module) return;
        live = reinterpret_cast<int (*)()>(GetProcAddress(module, "UiPluginLive"));
        parent = reinterpret_cast<HWND (*)()>(GetProcAddress(module, "UiPluginParent"));
        hasCore = reinterpret_cast<int (*)()>(GetProcAddress(module, "UiPluginHasCore"));
        call = reinterpret_cast<HRESULT (*)(const char16_t*, LONG*)>(GetProcAddress(module, "UiPluginCall"));
    }
    // Gives back this struct's own reference. Until then the module stays mapped, so the exports
    // can still be called after the player has let go of the plug-in.
    ~Plugin() {
        if (module) FreeLibrary(module);
    }
};

class PlayerRemoteTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Tracks play in real time: none ends by itself while a test looks at it.
        setenv("VELL_AUDIO", "null", 1);
        // The results are ignored because a key that does not exist is the normal case. Without
        // these deletions, plug-ins and skins registered by an earlier test would be picked up by
        // the next start.
        RegDeleteKey(HKEY_LOCAL_MACHINE, kUiPluginsKey);
        RegDeleteKey(HKEY_LOCAL_MACHINE, kSkinsKey);
        RegDeleteKey(HKEY_LOCAL_MACHINE, kParametersKey);
    }
    // The test plug-in in HKCR\CLSID and among the UI plug-ins.
    static void RegisterPlugin() {
        // Two entries are needed: the class with the path of its library, and the class id among
        // the UI plug-ins. For the second the key's name carries the information and its value
        // stays empty. Call this before the player starts, since that is when plug-ins are loaded.
        ASSERT_TRUE(std::filesystem::exists(PluginPath())) << "uiplugin.so is built next to the test programs";
        SetDefault(HKEY_CLASSES_ROOT, std::u16string(u"CLSID\\") + kPluginClsid + u"\\InprocServer32",
                   vell::FromUtf8(PluginPath()));
        SetDefault(HKEY_LOCAL_MACHINE, std::u16string(kUiPluginsKey) + u"\\" + kPluginClsid, u"");
    }
};

// ---- UI plug-ins and the core ------------------------------------------------------------------

TEST_F(PlayerRemoteTest, PlugInCallsBecomeCommandsAndAnswers) {
    RegisterPlugin();
    CMainFrame* frame = StartWith({Mp3("a.mp3", 20), Mp3("b.mp3", 20)});
    ASSERT_NE(frame, nullptr);
    Plugin plugin;
    ASSERT_TRUE(plugin.call && plugin.live && plugin.parent && plugin.hasCore);
    EXPECT_EQ(plugin.live(), 1);
    EXPECT_EQ(plugin.parent(), frame->m_hWnd);
    EXPECT_TRUE(plugin.hasCore());

    // One call into the core and what it must bring about. The steps run in order on one running
    // player, so a step inherits the playback state, the selection and the modes left by those
    // before it; moving or removing one can break later ones.
    struct Step {
        const char* what;
        std::function<void()> before;  // state the call meets
        const char16_t* call;
        HRESULT result;
        // Compared only when there is no effect to wait for; the 0 in the steps with an effect is
        // a filler.
        LONG answer;
        std::function<bool()> effect;  // waited for
    };
    // Builds a predicate to be run later. The inner lambda copies paused because that parameter is
    // gone once the outer call returns, while frame lives as long as the test. The double negation
    // turns a BOOL into a real bool before the comparison.
    auto playing = [&](bool paused) { return [&, paused] { return Playing() && !!frame->Playback().IsPaused() == paused; }; };
    // The play state goes from 1 (stopped) over 3 (playing) to 2 (paused). The selection moves to
    // row 1 before the second play, so pausing must leave entry 0 current, and next then goes on
    // to entry 1. Volume 50 sets the slider to 127, which fits 50 * 255 / 100 cut to a whole
    // number; reading it back gives 49, as 127 * 100 / 255 is 49.8.
    const Step steps[] = {
        {"stopped", nullptr, u"playState", S_OK, 1, nullptr},
        {"play starts the selected row", nullptr, u"play", S_OK, 0, playing(false)},
        {"playing", nullptr, u"playState", S_OK, 3, nullptr},
        {"the same through IDispatch", nullptr, u"dispatch playState", S_OK, 3, nullptr},
        {"get_URL through IDispatch hands out a string of its own", nullptr, u"dispatch URL", S_OK,
         LONG(Mp3("a.mp3", 20).size()), nullptr},
        {"play while playing pauses the playing row, not the selected one",
         [&] { frame->Playlist().SelectRow(1); }, u"play", S_OK, 0,
         [&] { return frame->Playback().IsPaused() && ListData(frame).m_currentEntry == 0; }},
        {"paused", nullptr, u"playState", S_OK, 2, nullptr},
        {"pause does nothing while a call holds playback", [&] { frame->Playback().SetPausedByCall(TRUE); }, u"pause", S_OK, 0,
         playing(true)},
        {"pause resumes", [&] { frame->Playback().SetPausedByCall(FALSE); }, u"pause", S_OK, 0, playing(false)},
        {"next", nullptr, u"next", S_OK, 0, [&] { return Playing() && ListData(frame).m_currentEntry == 1; }},
        {"put_volume moves the slider and the output", nullptr, u"volume 50", S_OK, 0,
         [&] { return frame->VolumeSlider().GetPos() == 127 && g_engineVolume.load() == 127; }},
        {"get_volume says S_FALSE", nullptr, u"volume", S_FALSE, 49, nullptr},
        {"no shuffling", [&] { ListData(frame).m_shuffleMode = ShuffleOff; }, u"mode shuffle", S_OK, VARIANT_FALSE, nullptr},
        {"shuffling", [&] { ListData(frame).m_shuffleMode = ShuffleFiles; }, u"mode shuffle", S_OK, VARIANT_TRUE, nullptr},
        {"repeat the list is loop", [&] { ListData(frame).m_repeatMode = RepeatList; }, u"mode loop", S_OK, VARIANT_TRUE,
         nullptr},
        {"and not autoRewind", nullptr, u"mode autoRewind", S_OK, VARIANT_FALSE, nullptr},
        {"repeat the track is autoRewind", [&] { ListData(frame).m_repeatMode = RepeatTrack; }, u"mode autoRewind", S_OK,
         VARIANT_TRUE, nullptr},
        {"an unknown mode", nullptr, u"mode balance", S_OK, VARIANT_FALSE, nullptr},
        {"a control the player carries out", nullptr, u"available fastReverse", S_OK, VARIANT_TRUE, nullptr},
        {"one it does not", nullptr, u"available eject", S_OK, VARIANT_FALSE, nullptr},
        {"stop", nullptr, u"stop", S_OK, 0, [&] { return !Playing(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.before) step.before();
        // A value no step expects, so a call that returns the right result but never writes its
        // answer still fails.
        LONG answer = -12345;
        EXPECT_EQ(plugin.call(step.call, &answer), step.result);
        if (step.effect) EXPECT_TRUE(PumpUntil(step.effect));
        else EXPECT_EQ(answer, step.answer);
    }

    // The player releases the plug-in, and with it the last reference to the core.
    Stop();
    // This call works after the player has stopped because the test still holds its own reference
    // to the module.
    EXPECT_EQ(plugin.live(), 0);
    EXPECT_FALSE(plugin.hasCore());
    EXPECT_EQ(AfxOleLiveObjectCount(), 0);
}

TEST_F(PlayerRemoteTest, HeadsetAudioAndRegisteredPlugInsDecideWhetherACoreIsKept) {
    // One full start and stop of the player with the given setting and plug-in keys. The core must
    // exist exactly when a plug-in was loaded: the last case allows plug-ins, finds none it can
    // load and so keeps no core.
    struct Case {
        const char* what;
        DWORD headsetAudio;
        UINT answer;  // to question 161, 0 for none
        bool registered;
        bool loaded;
    } cases[] = {
        {"HeadsetAudio 2 loads without asking", 2, 0, true, true},
        {"HeadsetAudio 1 asks: yes", 1, IDYES, true, true},
        {"HeadsetAudio 1 asks: no", 1, IDNO, true, false},
        {"HeadsetAudio 0", 0, 0, true, false},
        {"only a class nobody serves, and the skipped one", 2, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The plug-in of the case before sits in a subkey, so the subkeys have to go too;
        // otherwise the last case, which allows loading, would still find it.
        RegDeleteKey(HKEY_LOCAL_MACHINE, kUiPluginsKey);
        // Present in all the cases, also where one plug-in is expected, so the count of 1 shows
        // that this class is passed over.
        SetDefault(HKEY_LOCAL_MACHINE, std::u16string(kUiPluginsKey) + u"\\{A03F7E46-78BF-4166-ABA5-E9AF49F2B28C}",
                   u"");
        if (c.registered) RegisterPlugin();
        else SetDefault(HKEY_LOCAL_MACHINE, std::u16string(kUiPluginsKey) + u"\\{00000000-1111-2222-3333-444444444444}",
                        u"");
        SetDword(u"Settings", u"HeadsetAudio", c.headsetAudio);
        // Has to be arranged before Start, because the question comes up while the player is
        // starting.
        if (c.answer) AnswerDialog(c.answer);
        ASSERT_NE(Start(), nullptr);
        EXPECT_EQ(g_uiPluginCount, c.loaded ? 1 : 0);
        EXPECT_EQ(g_wmpCore != nullptr, c.loaded);
        EXPECT_EQ(AfxOleLiveObjectCount(), c.loaded ? 2 : 0);  // the core and the plug-in
        Stop();
        EXPECT_EQ(AfxOleLiveObjectCount(), 0);
        EXPECT_EQ(g_wmpCore, nullptr);
    }
}

// A text a getter hands out (the caller's to free).
template <class Get>
std::u16string TextOf(Get get) {
    // The getter's result is dropped, so a getter that fails without setting a text reads as an
    // empty string here. Check the result separately where it matters.
    BSTR text = nullptr;
    get(&text);
    // The copy must be made before the string is freed. A null text becomes an empty string, and
    // SysFreeString accepts null.
    std::u16string out = text ? text : u"";
    SysFreeString(text);
    return out;
}

TEST_F(PlayerRemoteTest, CoreObjectsDescribeThePlayerAndLiveAsLongAsAnyIsHeld) {
    CMainFrame* frame = StartWith({Mp3("a.mp3", 20), Mp3("b.mp3", 20)});
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    // No plug-in is registered in this test, so the player keeps no core of its own and the live
    // object counts below are those of this core alone.
    IWMPCore* core = CreateWmpCore();
    ASSERT_NE(core, nullptr);
    IWMPControls* controls = nullptr;
    IWMPSettings* settings = nullptr;
    IWMPPlaylist* playlist = nullptr;
    IWMPMedia* media = nullptr;
    ASSERT_EQ(core->get_controls(&controls), S_OK);
    ASSERT_EQ(core->get_settings(&settings), S_OK);
    ASSERT_EQ(core->get_currentPlaylist(&playlist), S_OK);
    ASSERT_EQ(core->get_currentMedia(&media), S_OK);

    LONG number = 0;
    VARIANT_BOOL flag = VARIANT_FALSE;
    EXPECT_EQ(core->get_openState(&number), S_OK);
    EXPECT_EQ(number, 13);
    EXPECT_EQ(playlist->get_count(&number), S_OK);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(TextOf([&](BSTR* t) { return core->get_versionInfo(t); }), u"10.0.0.0666");
    EXPECT_EQ(core->get_versionInfo(nullptr), E_POINTER);
    EXPECT_EQ(TextOf([&](BSTR* t) { return core->get_status(t); }), u"not implemented");
    // Starts as a non-null value so that the check for nullptr proves the getter cleared it, even
    // though it answers S_FALSE.
    IUnknown* none = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(core->get_playlistCollection(&none), S_FALSE);
    EXPECT_EQ(none, nullptr);

    {
        SCOPED_TRACE("the current media and the rows of the list");
        ASSERT_EQ(controls->play(), S_OK);
        ASSERT_TRUE(WaitPlaying(true));
        // The media's name is expected to be whatever the title label shows, so a known text is
        // put there instead of relying on tags in the generated file.
        frame->Label(LabelTrackTitle).SetText(u"Title A", FALSE);
        EXPECT_EQ(TextOf([&](BSTR* t) { return media->get_name(t); }), u"Title A");
        EXPECT_EQ(Narrow(CString(TextOf([&](BSTR* t) { return media->get_sourceURL(t); }).c_str())),
                  Mp3("a.mp3", 20));
        double duration = 0;
        EXPECT_EQ(media->get_duration(&duration), S_OK);
        // The length is handed out unchanged, so exact equality of the doubles is right. It is in
        // milliseconds: a 20 second track must give more than 19000.
        EXPECT_EQ(duration, frame->Playback().TrackLength());
        EXPECT_GT(duration, 19000);

        IWMPMedia* row = nullptr;
        ASSERT_EQ(playlist->get_item(0, &row), S_OK);  // the selected row describes the current track
        EXPECT_EQ(media->get_isIdentical(row, &flag), S_OK);
        EXPECT_EQ(flag, VARIANT_TRUE);
        // get_item hands out a reference of its own; it must go back before row is reused for the
        // next item, or the count at the end would not reach 0.
        row->Release();
        ASSERT_EQ(playlist->get_item(1, &row), S_OK);  // another is a placeholder
        EXPECT_EQ(TextOf([&](BSTR* t) { return row->get_sourceURL(t); }), u"dummy.mp3");
        EXPECT_EQ(TextOf([&](BSTR* t) { return row->get_name(t); }), u"unknown");
        EXPECT_EQ(media->get_isIdentical(row, &flag), S_OK);
        EXPECT_EQ(flag, VARIANT_FALSE);
        row->Release();
        EXPECT_EQ(playlist->get_isIdentical(playlist, &flag), S_OK);
        EXPECT_EQ(flag, VARIANT_TRUE);
    }
    {
        SCOPED_TRACE("mute pauses and unmute resumes");
        // put_mute sets a state and does not toggle: the second VARIANT_TRUE must leave playback
        // paused, where a plain pause command would resume it.
        EXPECT_EQ(settings->put_mute(VARIANT_TRUE), S_OK);
        EXPECT_TRUE(frame->Playback().IsPaused());
        EXPECT_EQ(settings->get_mute(&flag), S_OK);
        EXPECT_EQ(flag, VARIANT_TRUE);
        EXPECT_EQ(settings->put_mute(VARIANT_TRUE), S_OK);  // muted already
        EXPECT_TRUE(frame->Playback().IsPaused());
        EXPECT_EQ(settings->put_mute(VARIANT_FALSE), S_OK);
        EXPECT_FALSE(frame->Playback().IsPaused());
        EXPECT_EQ(settings->get_mute(&flag), S_OK);
        EXPECT_EQ(flag, VARIANT_FALSE);
    }
    {
        SCOPED_TRACE("interfaces and references");
        void* other = reinterpret_cast<void*>(1);
        EXPECT_EQ(controls->QueryInterface(IID_IWMPSettings, &other), E_NOINTERFACE);
        EXPECT_EQ(other, nullptr);
        ASSERT_EQ(controls->QueryInterface(IID_IDispatch, &other), S_OK);
        EXPECT_EQ(other, static_cast<IDispatch*>(controls));
        // Gives back the reference QueryInterface added through other, which is the same object.
        // The one from get_controls stays and keeps everything alive until the end of this block.
        controls->Release();
        IWMPCore* again = nullptr;
        ASSERT_EQ(core->QueryInterface(IID_IWMPCore, reinterpret_cast<void**>(&again)), S_OK);
        EXPECT_EQ(again, core);
        again->Release();
        // The controls keep the core and its objects alive.
        core->Release();
        settings->Release();
        playlist->Release();
        media->Release();
        // The core with its controls, settings, playlist and media counts as a single live object,
        // so one remaining reference to any part shows as 1.
        EXPECT_EQ(AfxOleLiveObjectCount(), 1);
        EXPECT_EQ(TextOf([&](BSTR* t) { return controls->get_currentPositionString(t); }), u"00:00:00");
        controls->Release();
        EXPECT_EQ(AfxOleLiveObjectCount(), 0);
    }
    CoUninitialize();
}

// A plug-in reads the current track's URL on the UI thread while the
// track-information worker takes each newly selected entry as the current
// file: every URL it reads is whole, one of the list's paths or none. (The
// race this guards against shows in a ThreadSanitizer build of this test.)
TEST_F(PlayerRemoteTest, UrlReadWhileTheSelectionChangesIsWhole) {
    std::vector<std::string> files;
    // The empty string is allowed because no file may be current yet when the first reads happen.
    std::set<std::u16string> paths{u""};
    for (const char* name : {"a selection of some length.mp3", "another selection.mp3", "a third one.mp3"}) {
        // The names differ in length and wording, so a string mixed from two paths matches none in
        // the set.
        files.push_back(Mp3(name, 0.2));
        paths.insert(vell::FromUtf8(files.back()));
    }
    CMainFrame* frame = StartWith(files);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    IWMPCore* core = CreateWmpCore();
    ASSERT_NE(core, nullptr);
    IWMPMedia* media = nullptr;
    ASSERT_EQ(core->get_currentMedia(&media), S_OK);
    int reads = 0;
    // Twelve rounds over three files take the rows in the order 0, 1, 2, 0 and so on, so the entry
    // changes in every round.
    for (int round = 0; round < 12; ++round) {
        frame->Playlist().SelectRow(round % int(files.size()));
        frame->TrackInfo().ShowSelectedEntry();
        // Read until the worker has taken the entry and ended.
        ASSERT_TRUE(PumpUntil([&] {
            // Sampled before the reads, so the last pass still reads both URLs after the worker
            // was seen to have ended.
            const bool ended = !frame->TrackInfo().WorkerRunning();
            for (const std::u16string& url : {TextOf([&](BSTR* t) { return core->get_URL(t); }),
                                              TextOf([&](BSTR* t) { return media->get_sourceURL(t); })}) {
                ++reads;
                EXPECT_EQ(paths.count(url), 1u) << Narrow(CString(url.c_str()));
            }
            return ended;
        }));
        // With the worker done the URL must be the newly selected one and not merely some valid
        // path: round 4 selects row 4 % 3 = 1, the second file.
        EXPECT_EQ(TextOf([&](BSTR* t) { return core->get_URL(t); }), vell::FromUtf8(files[size_t(round) % files.size()]));
    }
    // Twelve rounds that each finish on their first pass make 12 * 2 = 24 reads. More than that
    // means at least one round also read while the worker was still running.
    EXPECT_GT(reads, 24);
    media->Release();
    core->Release();
    CoUninitialize();
}

// ---- the hidden media-player window -----------------------------------------------------------

std::string WriteSkin(const std::string& name, const std::string& text) {
    std::string path = vtest::TempDir() + "/" + name;
    EXPECT_TRUE(vtest::WriteWholeFile(path, text));
    return path;
}

// Numbers are left, top, width and height, so 10, 20, 100, 50 becomes the rectangle 10, 20, 110,
// 70. Tabs, a colon in place of the equals sign, CRLF and a surplus field are accepted. Next has
// three numbers and stays empty, Volume is no button, and entries outside the Buttons section do
// not count, which leaves VolumeDown empty too.
const char kSkin[] =
    "[ Info ]\n"
    "PlayPause = 1, 1, 1, 1\n"
    "[ Buttons ]\n"
    "PlayPause = 10, 20, 100, 50\r\n"
    "\tPrev\t:\t0 ,300,\t50 , 50\n"
    "Next = 400, 300, 60\n"
    "VolumeUp=200,0,30,30,extra\n"
    "Volume = 5, 5, 5, 5\n"
    "[ Other ]\n"
    "VolumeDown = 1, 1, 5, 5\n";

TEST_F(PlayerRemoteTest, SkinButtonsComeFromTheFirstSkinNamed) {
    std::string skin = WriteSkin("buttons.skin", kSkin);
    std::string redirect = WriteSkin("redirect.skin", "skin: # " + skin + "\n");
    std::string noButtons = WriteSkin("plain.skin", "[ Info ]\nPlayPause = 1, 2, 3, 4\n");
    const RECT none{};
    // In the order of the window's button array: PlayPause, Prev, Next, VolumeUp, VolumeDown. The
    // lists must keep as many entries as ButtonCount, because the comparison below indexes them by
    // it.
    const std::vector<RECT> parsed = {{10, 20, 110, 70}, {0, 300, 50, 350}, none, {200, 0, 230, 30}, none};
    struct Value {
        const char16_t* key;
        const char16_t* name;
        std::string path;
    };
    struct Case {
        const char* what;
        std::vector<Value> values;
        std::vector<RECT> buttons;
    } cases[] = {
        {"nothing named", {}, std::vector<RECT>(5, none)},
        {"the last skin of the orientation", {{kSkinsKey, u"LastPortraitSkin", skin}}, parsed},
        {"before the default, whatever that holds",
         {{kSkinsKey, u"DefaultPortraitSkin", noButtons}, {kSkinsKey, u"LastPortraitSkin", skin}}, parsed},
        {"another orientation's skin is not read", {{kSkinsKey, u"LastLandscapeSkin", skin}}, std::vector<RECT>(5, none)},
        {"the player's parameters last, through a redirect", {{kParametersKey, u"SkinFile", redirect}}, parsed},
        {"a skin without buttons", {{kParametersKey, u"DefaultPortraitSkin", noButtons}}, std::vector<RECT>(5, none)},
        {"a skin that cannot be read", {{kSkinsKey, u"LastPortraitSkin", skin + ".missing"}},
         std::vector<RECT>(5, none)},
    };
    // One start serves all the cases; calling ReadSkinButtons directly makes the window take up
    // the changed registry without a restart.
    ASSERT_NE(Start(), nullptr);
    ASSERT_NE(g_wmpButtonWnd, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteKey(HKEY_LOCAL_MACHINE, kSkinsKey);
        RegDeleteKey(HKEY_LOCAL_MACHINE, kParametersKey);
        for (const Value& v : c.values) vell::RegWriteString(HKEY_LOCAL_MACHINE, v.key, v.name, Wide(v.path));
        // A leftover rectangle, so the cases that expect no buttons also prove that reading clears
        // what an earlier skin had set.
        g_wmpButtonWnd->m_buttons[0] = RECT{1, 1, 2, 2};
        g_wmpButtonWnd->ReadSkinButtons();
        for (int b = 0; b < CWmpButtonWnd::ButtonCount; ++b) {
            const RECT& r = g_wmpButtonWnd->m_buttons[b];
            const RECT& e = c.buttons[b];
            EXPECT_TRUE(r.left == e.left && r.top == e.top && r.right == e.right && r.bottom == e.bottom)
                << "button " << b << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        }
    }
}

// Another program finds the window by its class and title, and taps or presses a key there.
VELL_TEST_CHILD(drive_wmp_window) {
    HWND window = FindWindow(u"WMP for Mobile Devices", u"Windows Media");
    // The exit code tells the parent which step failed: 10 when the window is missing or visible,
    // 11 or 12 when a message could not be posted.
    if (!window || IsWindowVisible(window)) return 10;
    // The point 50, 40 lies inside PlayPause, which spans 10 to 110 across and 20 to 70 down. The
    // message is posted because the player's thread is waiting for this child to exit and could
    // not answer a sent one.
    if (args.at(0) == "tap") return PostMessage(window, WM_LBUTTONDOWN, 0, MAKELPARAM(50, 40)) ? 0 : 11;
    // The last arguments are those of a real key press: a repeat count of 1, and for the release
    // also the two top bits, which say that the key was down and is now going up.
    if (!PostMessage(window, WM_KEYDOWN, VK_RETURN, 1) || !PostMessage(window, WM_KEYUP, VK_RETURN, 0xC0000001))
        return 12;
    return 0;
}

TEST_F(PlayerRemoteTest, AnotherProgramsTapsAndKeysReachTheFrame) {
    // Must be in the registry before Start, as nothing in this test calls ReadSkinButtons itself.
    vell::RegWriteString(HKEY_LOCAL_MACHINE, kSkinsKey, u"LastPortraitSkin", Wide(WriteSkin("buttons.skin", kSkin)));
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    FrameTrace trace(frame->m_hWnd);
    trace.swallow.insert(ID_PLAY_PAUSE);
    // Looks at the trace anew on each call and wants exactly one command, so a tap or key that is
    // carried out twice does not pass as a success.
    auto played = [&] {
        return std::count(trace.commands.begin(), trace.commands.end(), UINT(ID_PLAY_PAUSE)) == 1;
    };

    ASSERT_EQ(vtest::RunChild("drive_wmp_window", {"tap"}), 0);
    ASSERT_TRUE(PumpUntil(played));
    EXPECT_EQ(trace.commands, std::vector<UINT>{ID_PLAY_PAUSE});

    // A tap beside every button does nothing.
    g_wmpButtonWnd->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(300, 300));
    Pump();
    EXPECT_EQ(trace.commands, std::vector<UINT>{ID_PLAY_PAUSE});

    // Without this the command from the tap would still be counted, and the wait below would
    // succeed before the key had arrived.
    trace.Clear();
    ASSERT_EQ(vtest::RunChild("drive_wmp_window", {"key"}), 0);
    // Key down and key up together must give one play/pause command, not one each.
    ASSERT_TRUE(PumpUntil(played));
}

}  // namespace
