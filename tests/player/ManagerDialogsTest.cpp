// The list managers (presets, streams, bookmarks, the Open dialog's
// sections), the effects sheet and the preset and skin choosers, driven in
// their modal loops on a running player: what the user does, what the files,
// the settings and the frame hold afterwards.
#include <functional>
#include <string>
#include <vector>

#include "BookmarkList.h"
#include "skincontrols/DlgMessage.h"
#include "dialogs/DlgAddBookmark.h"
#include "dialogs/DlgBookmarks.h"
#include "dialogs/DlgOpenConfig.h"
#include "dialogs/DlgPresets.h"
#include "dialogs/DlgSelectPreset.h"
#include "dialogs/DlgSelectSkin.h"
#include "dialogs/DlgStreams.h"
#include "dialogs/PageEffects.h"
#include "dialogs/PageEqualizer.h"
#include "dialogs/SheetEffects.h"
#include "DrivenDialog.h"
#include "PlayerScreenSupport.h"
#include "resources/ManagerTemplates.h"

using namespace playertest;

namespace {

// The text a message box shows.
struct ShownText : CDlgMessage {
    // The pointer to member is named through the derived class, which is allowed even where m_text
    // is protected. Its type belongs to CDlgMessage itself, so it works on a plain box and no
    // ShownText object is ever made.
    static CString Of(CDlgMessage* box) { return box->*(&ShownText::m_text); }
};

// OK, answering the message box it shows (if any); its text, else "".
template <class Dialog>
std::string Ok(Dialog& d) {
    // Presses OK on a dialog that may answer with a modal message box. An empty result means that
    // no CDlgMessage appeared.
    std::string shown;
    // The answer has to be set up first, because the SendMessage below does not return while a
    // message box is open.
    WhenDialogShows([&](HWND window) {
        if (auto* box = DYNAMIC_DOWNCAST(CDlgMessage, CWnd::FromHandlePermanent(window)))
            shown = Narrow(ShownText::Of(box));
        // Posted rather than sent, so the box's own loop takes the command after this callback has
        // returned.
        PostMessage(window, WM_COMMAND, IDOK, 0);
    });
    d.SendMessage(WM_COMMAND, IDOK);
    // When no box appeared the answer is still waiting. It refers to the local string above and
    // would otherwise fire on a later dialog, after that string is gone.
    PendingDialogAct() = nullptr;
    return shown;
}

// The list managers' rows and selection.
template <class Dialog>
std::vector<std::string> Rows(Dialog& d) {
    // The texts are returned raw, with their marks: in the preset manager the start preset's row
    // reads ">\tB" and the others "\tA".
    std::vector<std::string> rows;
    for (int i = 0; i < d.m_listBox.GetCount(); ++i) {
        CString text;
        d.m_listBox.GetText(i, text);
        rows.push_back(Narrow(text));
    }
    return rows;
}
template <class Dialog>
void Select(Dialog& d, int row) {
    // SetCurSel does not notify the parent, so the selection message a user's tap would cause is
    // sent by hand. Without it the dialog's fields would still belong to the former row.
    d.m_listBox.SetCurSel(row);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MANAGER_LIST, LBN_SELCHANGE), (LPARAM)d.m_listBox.m_hWnd);
}

template <class Dialog>
INT_PTR Drive(Dialog& d, std::function<void(Dialog&)> steps) {
    // The steps run while the dialog is open in its modal loop. The result is the dialog's own, or
    // kLeftOpen where a refused OK left it open at the end of the steps.
    return d.Run(std::move(steps));
}

// Just the preamp and the first band are set; the other values stay as EffectPreset's construction
// leaves them.
EffectPreset Preset(int preamp, int band0) {
    EffectPreset p;
    p.preamp = preamp;
    p.bands[0] = band0;
    return p;
}

class PlayerDialogsFixture : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Written before any Start(), so that playback begins when a test asks for it:
        // ID_PLAY_PAUSE in the effects test must start the track, not pause it.
        SetDword(u"Settings", u"AutoPlay", 0);
    }
    // Three presets A, B, C (preamps 10, 20, 30) in effects.data; start preset as given.
    CMainFrame* StartWithPresets(int startPreset) {
        // Each line is the name and 22 values separated by tabs. The second value is the preamp
        // and the ten values of 32 after it are the bands. The file must be there before Start().
        vtest::WriteWholeFile(ProgramFile("effects.data"),
                              "A\t0\t10\t32\t32\t32\t32\t32\t32\t32\t32\t32\t32\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
                              "B\t0\t20\t32\t32\t32\t32\t32\t32\t32\t32\t32\t32\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
                              "C\t0\t30\t32\t32\t32\t32\t32\t32\t32\t32\t32\t32\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n");
        // An index of -1 is stored as the DWORD 0xFFFFFFFF and means that no preset is the start
        // preset.
        SetDword(u"Settings", u"StartupEffect", (DWORD)startPreset);
        return Start();
    }
    std::string File(const std::string& name) { return vtest::ReadWholeFile(ProgramFile(name)); }
    // The application's presets, each its name and its 22 values.
    static std::vector<std::string> PresetTable() {
        // Flattens names and values into strings, so the table in memory can be compared with the
        // one read back from the file in a single check.
        std::vector<std::string> table;
        for (int i = 0; i < theApp.GetPresetCount(); ++i) {
            std::string row = Narrow(theApp.m_presetNames[i]);
            for (int v = 0; v < EffectPreset::kValueCount; ++v)
                row += " " + std::to_string(theApp.GetPreset(i)->Values()[v]);
            table.push_back(row);
        }
        return table;
    }
};

// ---- presets ----------------------------------------------------------------------------------

class PlayerDialogsPresets : public PlayerDialogsFixture {};

// Two indices point into the preset list, the stored start preset and the frame's current one.
// Each row changes the list and checks that both still mean the same preset afterwards, and that
// the live sound did not change.
TEST_F(PlayerDialogsPresets, EditsKeepTheStartAndCurrentPresets) {
    struct Case {
        const char* what;
        int current;  // the frame's preset index when the manager opens
        std::function<void(Driven<CDlgPresets>&)> edit;
        bool ok;
        std::vector<std::string> rows;
        DWORD startupEffect;
        int presetIndex;
        int livePreamp;  // of the frame's live record afterwards
    };
    using D = Driven<CDlgPresets>;
    // Traced for the first row: the start preset is B at 1 and the current one C at 2. Removing A
    // moves B to 0 and C to 1, while the live preamp stays 30. Deleting the current preset leaves
    // no index to follow, so it becomes -2, the user's own effects, and the sound stays.
    const Case cases[] = {
        {"delete above the start preset", 2, [](D& d) { Select(d, 0), d.Click(IDC_MANAGER_REMOVE); }, true,
         {">\tB", "\tC"}, 0, 1, 30},
        {"delete below the start preset", 0, [](D& d) { Select(d, 2), d.Click(IDC_MANAGER_REMOVE); }, true,
         {"\tA", ">\tB"}, 1, 0, 10},
        {"move the start preset up", 1, [](D& d) { Select(d, 1), d.Click(IDC_MANAGER_UP); }, true,
         {">\tB", "\tA", "\tC"}, 0, 0, 20},
        {"move the start preset down", 1, [](D& d) { Select(d, 1), d.Click(IDC_MANAGER_DOWN); }, true,
         {"\tA", "\tC", ">\tB"}, 2, 2, 20},
        {"delete the current preset", 2, [](D& d) { Select(d, 2), d.Click(IDC_MANAGER_REMOVE); }, true,
         {"\tA", ">\tB"}, 1, -2, 30},
        {"start check to another row", 0, [](D& d) { Select(d, 2), d.Tick(IDC_PRESETS_STARTUP, true); }, true,
         {"\tA", "\tB", ">\tC"}, 2, 0, 10},
        {"start check cleared", 0, [](D& d) { Select(d, 1), d.Tick(IDC_PRESETS_STARTUP, false); }, true,
         {"\tA", "\tB", "\tC"}, (DWORD)-1, 0, 10},
        {"rename, add and cancel", 0,
         [](D& d) {
             // Both edits are made in the dialog alone; the cancel that follows must leave three
             // presets and the start index at 1.
             d.Type(IDC_MANAGER_NAME, "Renamed");
             d.Click(IDC_MANAGER_ADD);
         },
         false, {}, 1, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts the player afresh with B as the start preset, and Stop() ends it, so no
        // row sees the edits of the one before.
        CMainFrame* frame = StartWithPresets(1);
        ASSERT_NE(frame, nullptr);
        frame->Volume().SetPresetIndex(c.current);
        // The live record is a copy of the preset. It is set together with the index, since
        // setting the index is not relied on to load the values.
        frame->Volume().Effect() = *theApp.GetPreset(c.current);
        std::vector<std::string> rows;
        D dialog(nullptr, &frame->EffectHost(), frame);
        const INT_PTR result = Drive<D>(dialog, [&](D& d) {
            c.edit(d);
            // The rows are read before OK or cancel, while the list box still has its window.
            rows = Rows(d);
            if (c.ok)
                Ok(d);
            else
                d.SendMessage(WM_COMMAND, IDCANCEL);
        });
        EXPECT_EQ(result, c.ok ? IDOK : IDCANCEL);
        if (c.ok) {
            EXPECT_EQ(rows, c.rows);
        }
        EXPECT_EQ(Dword(u"Settings", u"StartupEffect"), c.startupEffect);
        EXPECT_EQ(frame->Volume().PresetIndex(), c.presetIndex);
        EXPECT_EQ(frame->Volume().Effect().preamp, c.livePreamp);
        // What the manager wrote is what the player reads at its next start.
        const std::vector<std::string> table = PresetTable();
        // After a cancel the application must still hold the original three; after OK it holds as
        // many presets as the manager listed.
        EXPECT_EQ(table.size(), c.ok ? rows.size() : 3u);
        // Replaces the table in memory with the file's content, so the comparison below fails if
        // the file and the memory were not changed alike.
        theApp.ReadEffectsFile();
        EXPECT_EQ(PresetTable(), table);
        Stop();
    }
}

// The effects sheet can be confirmed inside a manager that is then cancelled. The sheet's change
// has already reached the live record by then, so the manager must put back the record it found at
// its opening.
TEST_F(PlayerDialogsPresets, CancelAfterASheetEditGivesBackTheSoundOfTheOpening) {
    // Fault mended: with index -1 or -2 the discarded preset kept sounding.
    for (int current : {-1, -2, 1}) {
        SCOPED_TRACE(current);
        CMainFrame* frame = StartWithPresets(-1);
        ASSERT_NE(frame, nullptr);
        frame->Volume().SetPresetIndex(current);
        // For -1 and -2 no stored preset matches the live sound, so a record of its own with
        // preamp 40 is used. For index 1 it is B with preamp 20.
        frame->Volume().Effect() = current >= 0 ? *theApp.GetPreset(current) : Preset(40, 32);
        // A copy by value, taken before the dialog opens, since the live record is changed
        // underneath it.
        const EffectPreset opened = frame->Volume().Effect();
        Driven<CDlgPresets> dialog(nullptr, &frame->EffectHost(), frame);
        Drive<Driven<CDlgPresets>>(dialog, [&](Driven<CDlgPresets>& d) {
            Select(d, 2);
            // Queued before the click, because the click opens the sheet in a nested modal loop
            // and returns after the sheet has closed.
            DialogAnswers::Queue<CSheetEffects>(IDOK, [&](CSheetEffects& sheet) {
                sheet.m_preset->preamp = 55;
                frame->Volume().Effect() = *sheet.m_preset;  // what the pages leave in the live record
            });
            d.Click(IDC_PRESETS_EQUALIZER);
            // With the sheet confirmed and the manager still open, the edited sound stays in the
            // live record; the cancel below is what takes it back.
            EXPECT_EQ(frame->Volume().Effect().preamp, 55);
            d.SendMessage(WM_COMMAND, IDCANCEL);
        });
        EXPECT_EQ(frame->Volume().PresetIndex(), current);
        EXPECT_EQ(frame->Volume().Effect().preamp, opened.preamp);
        // Preset C keeps its 30 although the sheet wrote 55 to its record, so the manager must
        // work on copies until OK.
        EXPECT_EQ(theApp.GetPreset(2)->preamp, 30);
        Stop();
    }
}

TEST_F(PlayerDialogsPresets, NamesStayOnTheirLineAndEmptyNamesAreRefused) {
    CMainFrame* frame = StartWithPresets(2);
    ASSERT_NE(frame, nullptr);
    // Values that none of the three stored presets has, so the added preset can be traced to the
    // live record.
    frame->Volume().Effect() = Preset(44, 50);
    Driven<CDlgPresets> dialog(nullptr, &frame->EffectHost(), frame);
    std::string refusal;
    EXPECT_EQ(Drive<Driven<CDlgPresets>>(dialog,
                                       [&](Driven<CDlgPresets>& d) {
                                           Select(d, 0);
                                           d.Type(IDC_MANAGER_NAME, "");
                                           // The refused OK leaves the dialog open, and the steps
                                           // go on in the same dialog.
                                           refusal = Ok(d);
                                           EXPECT_EQ(d.m_listBox.GetCurSel(), 0);
                                           // A tab separates the fields of effects.data, so one
                                           // inside a name would shift all the values after it.
                                           // The name is kept with a blank in its place.
                                           d.Type(IDC_MANAGER_NAME, "Tab\there");
                                           d.Click(IDC_MANAGER_ADD);  // "New preset" from the live record
                                           Ok(d);
                                       }),
              IDOK);
    EXPECT_EQ(refusal, "Preset name must not be empty");
    ASSERT_EQ(theApp.GetPresetCount(), 4);
    EXPECT_EQ(Narrow(theApp.m_presetNames[0]), "Tab here");
    EXPECT_EQ(Narrow(theApp.m_presetNames[3]), "New preset");
    EXPECT_EQ(theApp.GetPreset(3)->preamp, 44);
    EXPECT_EQ(theApp.GetPreset(3)->bands[0], 50);
    // Reading the file again must give four presets too, which shows that the edited name did not
    // break its line.
    theApp.ReadEffectsFile();
    ASSERT_EQ(theApp.GetPresetCount(), 4);
    EXPECT_EQ(Narrow(theApp.m_presetNames[3]), "New preset");
    // The new preset was added at the end, at index 3, so the start preset C keeps index 2.
    EXPECT_EQ(Dword(u"Settings", u"StartupEffect"), 2u);
}

// ---- streams and bookmarks ------------------------------------------------------------------

class PlayerDialogsStreams : public PlayerDialogsFixture {};

// Each row adds a second stream beside a valid first one and presses OK. The scheme must be in
// lower case, and neither a tab nor a blank may stand in the address, while a tab in the name is
// accepted.
TEST_F(PlayerDialogsStreams, OkChecksEveryStream) {
    struct Case {
        const char* name;
        const char* url;
        const char* message;  // "" when OK is taken
    } cases[] = {
        {"Radio", "http://127.0.0.1:8000/live", ""},
        {"Radio", "HTTP://127.0.0.1:8000/live", "No valid URL"},
        {"Radio", "http://host/a\tb", "No valid URL"},
        {"Radio", "http://host/a b", "No valid URL"},
        {"Radio", "ftp://host/", "No valid URL"},
        {"", "http://host/", "Stream name must not be empty"},
        {"Tab\tin name", "http://host/", ""},
    };
    ASSERT_NE(Start(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // The dialog works on the caller's arrays through pointers and may change them on OK only,
        // which the size check after a refusal proves.
        CStringArray names, urls;
        names.Add(u"First");
        urls.Add(u"http://first/");
        Driven<CDlgStreams> dialog(nullptr, &names, &urls, &Frame()->OpenHost(), Frame());
        std::string shown;
        int selected = -1;
        const INT_PTR result = Drive<Driven<CDlgStreams>>(dialog, [&](Driven<CDlgStreams>& d) {
            d.Click(IDC_MANAGER_ADD);
            d.Type(IDC_MANAGER_NAME, c.name);
            d.Type(IDC_STREAMS_URL, c.url);
            // Leaves the new row before OK, so that a selection of 1 afterwards can come just from
            // the check jumping to the faulty row.
            Select(d, 0);
            shown = Ok(d);
            selected = d.m_listBox.GetCurSel();
        });
        EXPECT_EQ(shown, c.message);
        if (*c.message) {
            // A refusal must neither close the dialog nor hand the new row to the caller.
            EXPECT_EQ(result, kLeftOpen);
            EXPECT_EQ(selected, 1);  // the faulty row
            EXPECT_EQ(names.GetSize(), 1);
            continue;
        }
        EXPECT_EQ(result, IDOK);
        // Read back as the player reads it.
        CStringArray readNames, readUrls;
        ASSERT_TRUE(theApp.ReadStreamsFile(readNames, readUrls));
        ASSERT_EQ(readNames.GetSize(), 2);
        // Compared with the caller's array and not with the typed name: a tab cannot survive in a
        // tab-separated line, so "Tab\tin name" comes back changed.
        EXPECT_EQ(readNames[1], names[1]);
        EXPECT_EQ(Narrow(readUrls[1]), c.url);
    }
}

TEST_F(PlayerDialogsStreams, NewStreamTakesThePlayingAddressAndCancelKeepsEverything) {
    ASSERT_NE(Start(), nullptr);
    vtest::WriteWholeFile(ProgramFile("streams.data"), "Old\thttp://old/\n");
    CStringArray names, urls;
    theApp.ReadStreamsFile(names, urls);
    // With an address as the current file, the manager offers it as the new stream's URL.
    Frame()->Playback().SetCurrentFile(u"http://127.0.0.1:9/now");
    Driven<CDlgStreams> dialog(nullptr, &names, &urls, &Frame()->OpenHost(), Frame());
    EXPECT_EQ(Drive<Driven<CDlgStreams>>(dialog,
                                       [](Driven<CDlgStreams>& d) {
                                           d.Click(IDC_MANAGER_ADD);
                                           EXPECT_EQ(d.Text(IDC_MANAGER_NAME), "New stream");
                                           EXPECT_EQ(d.Text(IDC_STREAMS_URL), "http://127.0.0.1:9/now");
                                           d.Click(IDC_MANAGER_UP);
                                           EXPECT_EQ(Rows(d), (std::vector<std::string>{"New stream", "Old"}));
                                           // Ends the dialog as cancelled after an add and a move,
                                           // so two kinds of edit have to be dropped.
                                           d.EndDialog(IDCANCEL);
                                       }),
              IDCANCEL);
    EXPECT_EQ(names.GetSize(), 1);
    // The text is still without the byte order mark that a save writes, so the file was not
    // rewritten at all.
    EXPECT_EQ(File("streams.data"), "Old\thttp://old/\n");
    // Moved and confirmed: the file in list order, the caller's arrays too.
    Driven<CDlgStreams> again(nullptr, &names, &urls, &Frame()->OpenHost(), Frame());
    Drive<Driven<CDlgStreams>>(again, [](Driven<CDlgStreams>& d) {
        d.Click(IDC_MANAGER_ADD);
        d.Click(IDC_MANAGER_UP);
        Ok(d);
    });
    EXPECT_EQ(Narrow(names[0]), "New stream");
    // A saved file starts with the UTF-8 byte order mark and lists the streams in row order, the
    // moved one first.
    EXPECT_EQ(File("streams.data"), "\xEF\xBB\xBFNew stream\thttp://127.0.0.1:9/now\nOld\thttp://old/\n");
}

// The items of a popup as "text" or "~text" (grayed), recorded from the
// WM_INITMENUPOPUP its owner gets; the menu then ends unchosen.
struct PopupItems {
    // A window procedure gets no context pointer, so the record and the former procedure live in
    // statics. That allows one subclassed window at a time, and a test has to clear the record
    // before it begins.
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }
    static WNDPROC& Old() {
        static WNDPROC old = nullptr;
        return old;
    }
    // Must be installed on the window that owns the popup, since that window gets
    // WM_INITMENUPOPUP. The items are read at that moment, when the menu is filled but nothing has
    // been chosen.
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
        if (msg == WM_INITMENUPOPUP) {
            HMENU menu = reinterpret_cast<HMENU>(w);
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                WCHAR text[64] = {};
                GetMenuString(menu, (UINT)i, text, 64, MF_BYPOSITION);
                const bool grayed = GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_GRAYED;
                Seen().push_back((grayed ? "~" : "") + Narrow(text));
            }
            // Closes the menu from inside its own loop; without it the call that opened the popup
            // would wait for a choice.
            EndMenu();
        }
        return CallWindowProc(Old(), h, msg, w, l);
    }
};

// The streams manager as the frame opens it, with nothing set by the test:
// its up and down arrows show, and a hold on the name edit opens the edit
// popup of the program's menu 300.
TEST_F(PlayerDialogsStreams, ArrowsShowAndAHoldOnTheNameOpensTheEditMenu) {
    // The pen is held by the test's clock, which moves on by itself while messages are pumped, so
    // the hold needs no real waiting. The automatic advance is switched off again after the
    // dialog.
    vell::test::UseFakeClock();
    vell::test::SetAutoAdvance(true);
    ASSERT_NE(Start(), nullptr);
    vtest::WriteWholeFile(ProgramFile("streams.data"), "Radio\thttp://127.0.0.1:9/\n");
    PopupItems::Seen().clear();
    int up = 0, down = 0;
    bool shown = false;
    // Set up before the command, because Command(ID_STREAMS) runs the manager's modal loop and
    // returns after the dialog has closed.
    WhenDialogShows([&](HWND h) {
        auto* d = dynamic_cast<CDlgStreams*>(CWnd::FromHandlePermanent(h));
        ASSERT_NE(d, nullptr);
        shown = true;
        // The arrows are counted by their pixels, so all painting must be done first.
        d->UpdateWindow();
        Pump();
        up = DrawnPixels(d->m_up);
        down = DrawnPixels(d->m_down);
        PopupItems::Old() = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(d->m_name.m_hWnd, GWLP_WNDPROC, (LONG_PTR)&PopupItems::Proc));
        RECT r;
        d->m_name.GetWindowRect(&r);
        vell::test::PenDown((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // Waits with the pen still down: lifting it before the popup has been recorded would make
        // this a tap.
        PumpUntil([] { return !PopupItems::Seen().empty(); });
        vell::test::PenUp((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Pump();
        // The edit gets its own procedure back before the dialog closes, so its last messages no
        // longer pass through the recorder.
        SetWindowLongPtr(d->m_name.m_hWnd, GWLP_WNDPROC, (LONG_PTR)PopupItems::Old());
        // Posted, so the cancel is handled after this callback has returned to the dialog's loop.
        PostMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    Command(ID_STREAMS);
    vell::test::SetAutoAdvance(false);
    // An ASSERT inside the callback leaves just the callback. This check stops the test if no
    // dialog came or if it was of another type.
    ASSERT_TRUE(shown);
    // A low bound that tells a drawn arrow from an empty button without fixing the arrow's exact
    // shape.
    EXPECT_GT(up, 20);
    EXPECT_GT(down, 20);
    EXPECT_EQ(PopupItems::Seen(), (std::vector<std::string>{"~Copy", "~Cut", "Paste", "Select all"}));
}

class PlayerDialogsBookmarks : public PlayerDialogsFixture {
protected:
    // One line for each bookmark, separated by tabs: name, file, position in milliseconds and the
    // list it was made in.
    void Bookmarks(const std::string& lines) { vtest::WriteWholeFile(ProgramFile("bookmarks.data"), lines); }
};

// The refused rows come first and must save nothing. The last row is the only one that adds a
// bookmark, so the file ends with two.
TEST_F(PlayerDialogsBookmarks, AddChecksNameAndTimeAndInsertsFirst) {
    ASSERT_NE(Start(), nullptr);
    Bookmarks("Old\t/m/old.mp3\t5\t/m/list.vpl\n");
    struct Case {
        const char* name;
        const char* seconds;
        const char* message;
    } cases[] = {
        {"", "2", "Bookmark description must not be empty"},
        {"Mine", "75", "Invalid time!"},
        {"Mine", "x", "Invalid time!"},
        {"Mine", "2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        Driven<CDlgAddBookmark> dialog(nullptr, Frame());
        // 61500 ms show as 1 minute, 1 second and 500 milliseconds, and give the default name
        // "song 1:01" from the file name and the time.
        dialog.m_position = 61500;
        dialog.m_filePath = u"/m/song.mp3";
        dialog.m_listPath = u"/m/list.vpl";
        std::string shown, defaultName;
        const INT_PTR result = Drive<Driven<CDlgAddBookmark>>(dialog, [&](Driven<CDlgAddBookmark>& d) {
            defaultName = d.Text(IDC_MANAGER_NAME);
            EXPECT_EQ(d.Text(IDC_BOOKMARK_FILE), "song.mp3");
            EXPECT_EQ(d.Text(IDC_BOOKMARK_MINUTES) + ":" + d.Text(IDC_BOOKMARK_SECONDS) + "." +
                          d.Text(IDC_BOOKMARK_MILLISECONDS),
                      "1:1.500");
            d.Type(IDC_MANAGER_NAME, c.name);
            // Just the seconds are changed. A valid 2 gives 60000 + 2000 + 500 = 62500 ms, while
            // 75 is refused and not carried into the minutes.
            d.Type(IDC_BOOKMARK_SECONDS, c.seconds);
            shown = Ok(d);
        });
        EXPECT_EQ(defaultName, "song 1:01");
        EXPECT_EQ(shown, c.message);
        EXPECT_EQ(result, *c.message ? kLeftOpen : IDOK);
    }
    CBookmarkList list;
    list.Load();
    ASSERT_EQ(list.GetCount(), 2);
    // The new bookmark goes before "Old", which moves to row 1.
    EXPECT_EQ(Narrow(list.m_names[0]), "Mine");
    EXPECT_EQ(list.m_positions[0], 62500u);
    EXPECT_EQ(Narrow(list.m_lists[0]), "/m/list.vpl");
}

// Time and name edits must stay with their bookmark when it moves, along with its list path, which
// the test never edits. The second half checks that opening a bookmark saves nothing.
TEST_F(PlayerDialogsBookmarks, ManagerKeepsStoredListsAndOpensWithResult10) {
    ASSERT_NE(Start(), nullptr);
    Bookmarks("One\t/m/a/one.mp3\t1000\t/m/lists/x.vpl\nTwo\t/m/b/two.mp3\t2000\t/m/fav.vdl\n");
    CBookmarkList list;
    list.Load();
    // Edits, a refused time, a swap, then OK.
    Driven<CDlgBookmarks> dialog(nullptr, &list, Frame());
    std::string refusal;
    EXPECT_EQ(Drive<Driven<CDlgBookmarks>>(dialog,
                                         [&](Driven<CDlgBookmarks>& d) {
                                             Select(d, 1);
                                             EXPECT_EQ(d.Text(IDC_BOOKMARK_FILE), "two.mp3");
                                             d.Type(IDC_MANAGER_NAME, "Second");
                                             // The time is checked while it is typed, not at OK,
                                             // so the answer to the message box must be ready
                                             // before the next line.
                                             AnswerDialog(IDOK);
                                             d.Type(IDC_BOOKMARKS_SECONDS, "75");
                                             // Drops the answer if it was not used, so it cannot
                                             // close a dialog that appears later.
                                             PendingDialogAct() = nullptr;
                                             // The bookmark began at 2000 ms. With 4 seconds and
                                             // then 3 minutes it becomes 180000 + 4000 = 184000
                                             // ms.
                                             d.Type(IDC_BOOKMARKS_SECONDS, "4");
                                             d.Type(IDC_BOOKMARK_MINUTES, "3");
                                             d.Click(IDC_MANAGER_UP);
                                             Ok(d);
                                         }),
              IDOK);
    CBookmarkList saved;
    saved.Load();
    ASSERT_EQ(saved.GetCount(), 2);
    EXPECT_EQ(Narrow(saved.m_names[0]), "Second");
    EXPECT_EQ(saved.m_positions[0], 184000u);
    // The list paths changed places with their bookmarks: had they stayed by row, "/m/lists/x.vpl"
    // would stand here.
    EXPECT_EQ(Narrow(saved.m_lists[0]), "/m/fav.vdl");
    EXPECT_EQ(Narrow(saved.m_lists[1]), "/m/lists/x.vpl");
    EXPECT_EQ(list.GetCount(), 2);

    // "Open" after unsaved edits of another bookmark: 10 with the chosen one,
    // the file as it was.
    Driven<CDlgBookmarks> opener(nullptr, &saved, Frame());
    EXPECT_EQ(Drive<Driven<CDlgBookmarks>>(opener,
                                         [](Driven<CDlgBookmarks>& d) {
                                             Select(d, 0);
                                             // An edit to a bookmark other than the one opened,
                                             // left unsaved on purpose.
                                             d.Type(IDC_MANAGER_NAME, "Changed");
                                             Select(d, 1);
                                             d.Click(IDC_BOOKMARKS_OPEN);
                                         }),
              10);
    // The chosen bookmark is handed back in the dialog's members, which the caller reads when the
    // result is 10.
    EXPECT_EQ(Narrow(opener.m_file), "/m/a/one.mp3");
    EXPECT_EQ(Narrow(opener.m_list), "/m/lists/x.vpl");
    EXPECT_EQ(opener.m_position, 1000u);
    CBookmarkList after;
    after.Load();
    // The file still has the name saved by the first dialog and not "Changed".
    EXPECT_EQ(Narrow(after.m_names[0]), "Second");
}

// ---- the effects sheet ------------------------------------------------------------------------

class PlayerDialogsEffects : public PlayerDialogsFixture {
protected:
    // Reads the values the engine itself holds, not the frame's record. Without an engine the
    // zeroed structure comes back, which looks like an equalizer that is off, so a test should
    // first make sure that something plays.
    EqualizerSettings EngineEqualizer() {
        EqualizerSettings eq{};
        Frame()->Playback().PeekEngineForTests([&](CSoundEngine* engine) {
            if (engine) EngineGetEqualizer(engine, &eq);
        });
        return eq;
    }
};

TEST_F(PlayerDialogsEffects, BarsAndSlidersSoundAtOnceAndCancelRestores) {
    // Set before the player starts, so the output is already chosen when playback begins.
    setenv("VELL_AUDIO", "null", 1);  // plays in real time: the track lasts the test
    CMainFrame* frame = StartWith({Wav("sheet.wav", 60)});
    ASSERT_NE(frame, nullptr);
    Command(ID_PLAY_PAUSE);
    // The checks on the engine's bands need a running engine, so the sheet opens after playback
    // has really begun.
    ASSERT_TRUE(WaitPlaying(true));
    EffectPreset edited = Preset(32, 32);
    // The live record starts as a copy of the caller's, both with the equalizer off. That is the
    // state a cancel has to bring back.
    frame->Volume().Effect() = edited;
    using S = Driven<CSheetEffects>;
    S sheet(nullptr, &edited, &frame->EffectHost(), frame, 0);
    EXPECT_EQ(Drive<S>(sheet,
                     [&](S& s) {
                         CPageEqualizer& eq = *s.m_pageEqualizer;
                         // Flat does not switch the equalizer on.
                         eq.SendMessage(WM_COMMAND, IDC_EQ_FLAT, (LPARAM)eq.GetDlgItem(IDC_EQ_FLAT)->m_hWnd);
                         EXPECT_EQ(frame->Volume().Effect().equalizerOn, 0);
                         // A band dragged up switches it on; the engine hears it.
                         eq.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 13), (LPARAM)eq.m_bands[0].m_hWnd);
                         EXPECT_EQ(frame->Volume().Effect().equalizerOn, 1);
                         EXPECT_EQ(frame->Volume().Effect().bands[0], 50);
                         EXPECT_EQ(eq.IsDlgButtonChecked(IDC_EQ_ON), 1u);
                         EXPECT_EQ(EngineEqualizer().band[0], 63 - 50);
                         // A page down of the preamp: eight lower.
                         eq.SendMessage(WM_VSCROLL, SB_PAGEDOWN, (LPARAM)eq.m_preampBar.m_hWnd);
                         EXPECT_EQ(frame->Volume().Effect().preamp, 24);
                         // A moved slider switches its effect on.
                         s.SetActivePage(1);
                         CPageEffects& fx = *s.m_pageEffects;
                         // The position is set in code, so the command that makes the page take it
                         // is sent on the next line.
                         fx.m_reverb.SetPos(4);
                         fx.SendMessage(WM_COMMAND, IDC_FX_REVERB, (LPARAM)fx.m_reverb.m_hWnd);
                         EXPECT_EQ(frame->Volume().Effect().reverbOn, 1);
                         EXPECT_EQ(frame->Volume().Effect().reverbLevel, 4);
                         s.EndDialog(IDCANCEL);
                     }),
              IDCANCEL);
    // Cancel: the backup sounds again at once, the caller's record untouched.
    EXPECT_EQ(frame->Volume().Effect().equalizerOn, 0);
    EXPECT_EQ(frame->Volume().Effect().reverbOn, 0);
    // The engine is asked as well, because restoring the record alone would leave the edited sound
    // playing.
    EXPECT_EQ(EngineEqualizer().enabled, 0);
    EXPECT_EQ(edited.bands[0], 32);
}

// The counterpart of the cancelled sheet: playback is never started, the page still updates the
// live record, and OK copies the result into the caller's preset.
TEST_F(PlayerDialogsEffects, StoppedNothingReachesTheEngineButTheRecordChangesAndOkKeepsIt) {
    CMainFrame* frame = StartWith({Wav("sheet-stopped.wav", 1)});
    ASSERT_NE(frame, nullptr);
    EffectPreset edited = Preset(32, 32);
    using S = Driven<CSheetEffects>;
    // The last argument is the page to open on; 1 opens the effects page at once, as the first
    // check in the steps confirms.
    S sheet(nullptr, &edited, &frame->EffectHost(), frame, 1);
    EXPECT_EQ(Drive<S>(sheet,
                     [&](S& s) {
                         EXPECT_EQ(s.GetActiveIndex(), 1);
                         CPageEffects& fx = *s.m_pageEffects;
                         fx.m_bass.SetPos(12);
                         fx.SendMessage(WM_COMMAND, IDC_FX_BASS, (LPARAM)fx.m_bass.m_hWnd);
                         EXPECT_EQ(frame->Volume().Effect().bassBoostOn, 1);
                         s.PressButton(PSBTN_OK);
                     }),
              IDOK);
    EXPECT_EQ(edited.bassBoostOn, 1);
    EXPECT_EQ(edited.bassBoostLevel, 12);
}

// ---- choosers and the Open dialog's sections ---------------------------------------------------

class PlayerDialogsChoosers : public PlayerDialogsFixture {};

// Rows 0 to 2 are fixed: manage presets, no effects, user effects. The presets follow, so preset i
// is on row i + 3.
TEST_F(PlayerDialogsChoosers, PresetChooserStartsOnTheCurrentChoice) {
    CMainFrame* frame = StartWithPresets(-1);
    ASSERT_NE(frame, nullptr);
    struct Case {
        int presetIndex;
        // Index 2 gives row 5. Index 3 lies past the three presets and falls back to row 1, no
        // effects.
        int row;
    } cases[] = {{-2, 2}, {-1, 1}, {0, 3}, {2, 5}, {3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presetIndex);
        frame->Volume().SetPresetIndex(c.presetIndex);
        Driven<CDlgSelectPreset> chooser(nullptr, &frame->EffectHost(), frame);
        int row = -1;
        Drive<Driven<CDlgSelectPreset>>(chooser, [&](Driven<CDlgSelectPreset>& d) { row = d.m_list.GetCurSel(); });
        EXPECT_EQ(row, c.row);
    }
    // Choosing a preset, then no effects.
    frame->Volume().SetPresetIndex(-1);
    Driven<CDlgSelectPreset> chooser(nullptr, &frame->EffectHost(), frame);
    EXPECT_EQ(Drive<Driven<CDlgSelectPreset>>(chooser,
                                            [](Driven<CDlgSelectPreset>& d) {
                                                // Row 4 is preset 4 - 3 = 1, which is B.
                                                d.m_list.SetCurSel(4, FALSE, TRUE);
                                                d.SendMessage(WM_COMMAND, IDOK);
                                            }),
              IDOK);
    EXPECT_EQ(chooser.m_selectedData, 1);
    // The chooser hands out a pointer to the application's own record and not a copy.
    EXPECT_EQ(chooser.m_pPreset, theApp.GetPreset(1));
    Driven<CDlgSelectPreset> none(nullptr, &frame->EffectHost(), frame);
    Drive<Driven<CDlgSelectPreset>>(none, [](Driven<CDlgSelectPreset>& d) {
        d.m_list.SetCurSel(1, FALSE, TRUE);
        d.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(none.m_selectedData, -1);
    // "No effects" still yields a record, with its equalizer off, so the caller does not have to
    // treat that choice as a null preset.
    ASSERT_NE(none.m_pPreset, nullptr);
    EXPECT_EQ(none.m_pPreset->equalizerOn, 0);
}

// OK on the first row opens the manager instead of closing the chooser. The chooser must then
// refill its list, because the presets may have changed meanwhile.
TEST_F(PlayerDialogsChoosers, ManagingPresetsFromTheChooserShowsTheNewNames) {
    CMainFrame* frame = StartWithPresets(-1);
    ASSERT_NE(frame, nullptr);
    Driven<CDlgSelectPreset> chooser(nullptr, &frame->EffectHost(), frame);
    std::vector<std::string> rows;
    Drive<Driven<CDlgSelectPreset>>(chooser, [&](Driven<CDlgSelectPreset>& d) {
        // Stands for the user's work in the manager: it replaces the whole preset table by one
        // preset. Queued first, since the OK below opens the manager and waits for it.
        DialogAnswers::Queue<CDlgPresets>(IDOK, [](CDlgPresets&) {
            CStringArray names;
            CPtrArray presets;
            EffectPreset one;
            names.Add(u"Only");
            presets.Add(&one);
            theApp.ReplacePresets(names, presets);
        });
        d.m_list.SetCurSel(0, FALSE, TRUE);
        d.SendMessage(WM_COMMAND, IDOK);
        // Read in the same chooser after the manager has closed, so old names would show up here.
        for (int i = 0; i < d.m_list.GetCount(); ++i) {
            CString text;
            d.m_list.GetText(i, text);
            rows.push_back(Narrow(text));
        }
    });
    EXPECT_EQ(rows, (std::vector<std::string>{"<Manage presets>", "No effects", "User effects", "Only"}));
}

TEST_F(PlayerDialogsChoosers, SkinChooserListsBothFormsSortedAndSelectsTheLastMatch) {
    // The files are empty, as the chooser goes by their names. The upper-case ".VPS" counts as a
    // skin and "notes.txt" does not.
    const std::string skins = vtest::MakeTempSubdir("skins");
    for (const char* name : {"beta.vps", "Alpha.vpz", "beta.vpz", "gamma.VPS", "notes.txt"})
        vtest::WriteWholeFile(skins + "/" + name, "");
    SetString(u"Paths", u"Skins", Wide(skins));
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // In another case than the files, so the match must ignore case. Both "beta" files match, on
    // rows 2 and 3, and the later one is selected.
    theApp.m_skinName = u"BETA";
    Driven<CDlgSelectSkin> chooser(nullptr, frame);
    std::vector<std::string> rows;
    int selected = -1;
    EXPECT_EQ(Drive<Driven<CDlgSelectSkin>>(chooser,
                                          [&](Driven<CDlgSelectSkin>& d) {
                                              for (int i = 0; i < d.m_itemTexts.GetSize(); ++i)
                                                  rows.push_back(Narrow(d.m_itemTexts[i]));
                                              selected = d.m_list.GetCurSel();
                                              d.SendMessage(WM_COMMAND, IDOK);
                                          }),
              IDOK);
    EXPECT_EQ(rows, (std::vector<std::string>{"-", "Alpha", "beta", "beta", "gamma"}));
    EXPECT_EQ(selected, 3);
    // The name comes from the selected row, in the file's spelling, and no longer from the
    // setting's "BETA".
    EXPECT_EQ(Narrow(chooser.m_skinName), "beta");
}

TEST_F(PlayerDialogsChoosers, OpenDialogSectionsSaveInListOrder) {
    ASSERT_NE(Start(), nullptr);
    // Each line holds a section's type, where it is shown (0 hidden, 1 shown, 2 in the main menu)
    // and whether it has management. Types 1 and 3 are left out on purpose.
    vtest::WriteWholeFile(ProgramFile("srcsel.data"), "0\t2\t1\n2\t1\t1\n4\t1\t0\n");
    Driven<CDlgOpenConfig> dialog(nullptr, Frame());
    std::string help;
    EXPECT_EQ(Drive<Driven<CDlgOpenConfig>>(
                  dialog,
                  [&](Driven<CDlgOpenConfig>& d) {
                      // Missing types are added at load.
                      EXPECT_EQ(Rows(d), (std::vector<std::string>{"Favorites", "Streams", "Other files", "Bookmarks",
                                                                   "Other path/playlist"}));
                      // "Other files": hide or show, no management.
                      Select(d, 2);
                      EXPECT_EQ(d.m_show.GetCount(), 2);
                      EXPECT_FALSE(d.GetDlgItem(IDC_OPEN_CONFIG_MANAGEMENT)->IsWindowEnabled());
                      // SetCurSel on a combo box sends no notice, so the CBN_SELCHANGE that makes
                      // the dialog store the choice follows by hand.
                      d.m_show.SetCurSel(0);
                      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPEN_CONFIG_SHOW, CBN_SELCHANGE),
                                    (LPARAM)d.m_show.m_hWnd);
                      // Streams to the top, in the main menu, without management.
                      Select(d, 1);
                      EXPECT_EQ(d.m_show.GetCount(), 3);
                      d.Click(IDC_MANAGER_UP);
                      d.m_show.SetCurSel(2);
                      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPEN_CONFIG_SHOW, CBN_SELCHANGE),
                                    (LPARAM)d.m_show.m_hWnd);
                      d.Tick(IDC_OPEN_CONFIG_MANAGEMENT, false);
                      // The "?" has its own text.
                      WhenDialogShows([&](HWND window) {
                          if (auto* box = DYNAMIC_DOWNCAST(CDlgMessage, CWnd::FromHandlePermanent(window)))
                              help = Narrow(ShownText::Of(box));
                          PostMessage(window, WM_COMMAND, IDOK, 0);
                      });
                      d.Click(IDC_OPEN_CONFIG_MANAGEMENT_HELP);
                      Ok(d);
                  }),
              IDOK);
    // rfind from position 0 finds the text only at the very start, so this checks the beginning
    // and leaves the rest of the wording free.
    EXPECT_EQ(help.rfind("Decides if menu entry", 0), 0u) << help;
    CSourceSelection saved;
    saved.Load();
    std::vector<DWORD> entries;
    for (int i = 0; i < saved.GetCount(); ++i) entries.push_back(saved.GetPacked(i));
    // Streams (type 2) moved from row 1 to the top with 2 and no management, and "Other files"
    // (type 4) is hidden. The added types 1 and 3 are saved at the end with the values they got at
    // load, 1 and 1.
    EXPECT_EQ(entries, (std::vector<DWORD>{PackSourceEntry(2, 2, 0), PackSourceEntry(0, 2, 1), PackSourceEntry(4, 0, 0),
                                           PackSourceEntry(1, 1, 1), PackSourceEntry(3, 1, 1)}));
}

}  // namespace
