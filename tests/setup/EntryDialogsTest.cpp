// The entry dialogs as one table: an entry of a type and parameter with a
// stored value, what the user does in its dialog, and the pending value
// that is left (or none); and the plug-in's Update after a changed choice.
#include <gtest/gtest.h>

#include <filesystem>

#include "EditorMessage.h"
#include "SetupTestSupport.h"
#include "skincontrols/ColorSlider.h"

namespace {

const char* const kLocation = "HKCU,Software\\VellTest\\Dialogs,V";

void SetText(HWND dialog, int id, const std::string& text) {
    SetWindowText(GetDlgItem(dialog, id), CString(vell::FromUtf8(text).c_str()));
}
void Select(HWND dialog, int id, int row) {
    SendMessage(GetDlgItem(dialog, id), CB_SETCURSEL, row, 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, id));
}
void Click(HWND dialog, int id) { SendMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
void Ok(HWND dialog) { SendMessage(dialog, WM_COMMAND, ID_SETUP_OK, 0); }
void Cancel(HWND dialog) { SendMessage(dialog, WM_COMMAND, ID_SETUP_CANCEL, 0); }

struct DialogCase {
    const char* type;
    std::string defaultText;
    std::function<void(HWND)> act;
    std::string pending;  // what is pending afterwards, "none" for nothing
    std::string message = "";  // a message the dialog showed
};

class SetupEntryDialogs : public EditorTest {
protected:
    std::string Pending(bool dword) {
        const CString key(kLocation);
        if (dword) {
            void* value = nullptr;
            return app->m_store.m_pendingDWords.Lookup(key, value) ? std::to_string((DWORD)(UINT_PTR)value) : "none";
        }
        CString text;
        return app->m_store.m_pendingStrings.Lookup(key, text) ? Utf8(text) : "none";
    }
};

TEST_F(SetupEntryDialogs, LeaveTheValuesTheUserChose) {
    const std::string files = vtest::MakeTempSubdir("dialogfiles");
    vtest::WriteWholeFile(files + "/song.mp3", "x");
    CModalDriver driver;
    const DialogCase cases[] = {
        {"YesNo", "0", [](HWND d) { Click(d, IDC_ENTRY_YES); Ok(d); }, "1"},
        {"YesNo", "1", [](HWND d) { Click(d, IDC_ENTRY_NO); Ok(d); }, "0"},
        {"YesNo", "0", [](HWND d) { Click(d, IDC_ENTRY_YES); Cancel(d); }, "none"},
        {"Text", "old", [](HWND d) { SetText(d, IDC_ENTRY_TEXT, "new"); Ok(d); }, "new"},
        {"Text", "same", Ok, "same"},  // written also when unchanged
        {"TextBox", "a^NL^b", Ok, "a\r\nb"},
        {"Range|10|20", "5", Ok, "10"},  // clamped by OK
        {"Range|0|10|3", "9", [](HWND d) { Click(d, IDC_ENTRY_PLUS); Ok(d); }, "10"},
        {"Range|0|10|3", "2", [](HWND d) { Click(d, IDC_ENTRY_MINUS); Ok(d); }, "0"},
        {"Range|0|100", "5", [](HWND d) { SetText(d, IDC_ENTRY_NUMBER, "250"); Ok(d); }, "100"},
        // Typed digit by digit: a first digit below the minimum stays, the caret after it; past the maximum is corrected.
        {"Range|10|300", "50", [](HWND d) {
             HWND edit = GetDlgItem(d, IDC_ENTRY_NUMBER);
             SetFocus(edit);
             SendMessage(edit, EM_SETSEL, 0, -1);
             for (char16_t c : std::u16string(u"2509")) SendMessage(edit, WM_CHAR, c, 0);
             WCHAR text[16] = {};
             GetDlgItemText(d, IDC_ENTRY_NUMBER, text, 16);
             EXPECT_EQ(Utf8(text), "300");
             DWORD from = 0, to = 0;
             SendMessage(edit, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
             EXPECT_EQ(from, 3u);
             EXPECT_EQ(to, 3u);
             SendMessage(edit, EM_SETSEL, 0, -1);
             for (char16_t c : std::u16string(u"25")) SendMessage(edit, WM_CHAR, c, 0);
             Ok(d);
         }, "25"},
        // A time: shown and typed as one, stepped in minutes, clamped to the day.
        {"Range|0|1439|5|time", "409", [](HWND d) {
             WCHAR text[16] = {};
             GetDlgItemText(d, IDC_ENTRY_NUMBER, text, 16);
             EXPECT_EQ(Utf8(text), "6:49");
             Click(d, IDC_ENTRY_PLUS);
             Ok(d);
         }, "414"},
        {"Range|0|1439|5|time", "409", [](HWND d) { SetText(d, IDC_ENTRY_NUMBER, "7:30"); Ok(d); }, "450"},
        {"Range|0|1439|5|time", "1435", [](HWND d) { Click(d, IDC_ENTRY_PLUS); Ok(d); }, "1439"},
        // A typed text that is no time is refused with a message; the dialog stays.
        {"Range|0|1439|5|time", "409", [](HWND d) { SetText(d, IDC_ENTRY_NUMBER, "25:99"); Ok(d); Cancel(d); }, "none",
         "Invalid time!"},
        {"Slider|0|255", "77", Ok, "77"},
        {"SelData|Off=0|On=1|Auto=2", "0", [](HWND d) { Select(d, IDC_ENTRY_LIST, 2); Ok(d); }, "2"},
        {"SelData|Off=0|On=1", "1", Ok, "none"},  // unchanged: no value
        {"SelIdx|x|y|z", "0", [](HWND d) { Select(d, IDC_ENTRY_LIST, 1); Ok(d); }, "1"},
        {"SelNumber|5|10|20", "10", [](HWND d) { Select(d, IDC_ENTRY_LIST, 2); Ok(d); }, "20"},
        {"SelText|a|b", "zz", Ok, "a"},  // not among the items: the first
        {"SelText|a|b", "b", Ok, "none"},
        {"ShowText", "", Ok, "none"},
        {"Directory|0|Default folder", "", Ok, ""},  // the default choice writes the empty text
        {"Directory|0|Default folder", "",
         [files](HWND d) { SetText(d, IDC_ENTRY_FOLDER, files); Ok(d); }, files},
        {"Directory|0", "", [&driver, files](HWND d) {
             // "..." opens the folder chooser on the typed folder; its OK takes it.
             SetText(d, IDC_ENTRY_FOLDER, files);
             driver.Next([](HWND chooser) { SendMessage(chooser, WM_COMMAND, ID_SETUP_OK, 0); });
             Click(d, IDC_ENTRY_FOLDER_BROWSE);
             Ok(d);
         }, files},
        {"Directory|0", "", [files](HWND d) { SetText(d, IDC_ENTRY_FOLDER, files + "/none"); Ok(d); Cancel(d); },
         "none", "Invalid directory"},
        {"File|1|0|mp3", "", [files](HWND d) { SetText(d, IDC_ENTRY_FILE, files + "/song.mp3"); Ok(d); },
         files + "/song.mp3"},
        {"File|1|0|mp3", "", [files](HWND d) { SetText(d, IDC_ENTRY_FILE, files); Ok(d); Cancel(d); }, "none",
         "Invalid file"},
        // OK keeps the default the list shows (Cancel ends a dialog that refused it).
        {"File|0|0|txt", files + "/log.txt", [](HWND d) { Ok(d); Cancel(d); }, files + "/log.txt"},
        {"File|0|0|mp3", "", [files](HWND d) { SetText(d, IDC_ENTRY_FILE, files + "/new.mp3"); Ok(d); },
         files + "/new.mp3"},
        {"Font|No font", "|12|1|0", [](HWND d) { Select(d, IDC_ENTRY_LIST, 0); Ok(d); }, ""},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.defaultText);
        driver.m_last = nullptr;
        ASSERT_TRUE(Open("[Main]\r\nLabel=Entry\r\nType=" + std::string(c.type) + "\r\nEntry=" + kLocation +
                         "\r\nDefault=" + c.defaultText + "\r\n"));
        messages.clear();
        driver.m_frame = frame->m_hWnd;
        driver.Next(c.act);
        Open(0);
        EXPECT_TRUE(driver.ran);
        const bool dword = CSetupEntryList::IsDWordType(frame->m_entries.GetType(0));
        const std::string pending = Pending(dword);
        EXPECT_EQ(pending, c.pending);
        EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        Close();
    }
}

TEST_F(SetupEntryDialogs, TheSliderShowsItsValue) {
    // A percentage of the maximum without a third field or with "%", else "position/maximum".
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Slider|0|255", "77", "30%"}, {"Slider|0|200|%", "50", "25%"}, {"Slider|0|12|n", "3", "3/12"}};
    CModalDriver driver;
    for (const auto& [type, value, shown] : cases) {
        ASSERT_TRUE(Open("[Main]\r\nLabel=Entry\r\nType=" + std::string(type) + "\r\nEntry=" + kLocation +
                         "\r\nDefault=" + value + "\r\n"));
        driver.m_frame = frame->m_hWnd;
        driver.m_last = nullptr;
        std::string caption;
        driver.Next([&caption](HWND d) {
            auto* slider = dynamic_cast<CColorSlider*>(CWnd::FromHandlePermanent(GetDlgItem(d, IDC_ENTRY_SLIDER)));
            if (slider) caption = Utf8(slider->GetShownCaption());
            Cancel(d);
        });
        Open(0);
        EXPECT_EQ(caption, shown) << type;
        Close();
    }
}

TEST_F(SetupEntryDialogs, AChangedPlugInChoiceRunsItsUpdate) {
    ASSERT_TRUE(Open(std::string("[Main]\r\nLabel=Screen\r\nType=SelDllData|ListScreens\r\nEntry=") + kLocation +
                     "\r\nDefault=1\r\n"));
    ASSERT_TRUE(app->LoadConfigDll(u"fakeconfig.dll", frame));
    auto log = reinterpret_cast<const char* (*)()>(GetProcAddress(app->m_configDll, "FakeConfigLog"));
    auto clear = reinterpret_cast<void (*)()>(GetProcAddress(app->m_configDll, "FakeConfigClearLog"));
    CModalDriver driver;
    driver.m_frame = frame->m_hWnd;
    struct Step {
        std::function<void(HWND)> act;
        bool update;
    } steps[] = {
        {Ok, false},                                                   // unchanged
        {[](HWND d) { Select(d, IDC_ENTRY_LIST, 1); Cancel(d); }, false},
        {[](HWND d) { Select(d, IDC_ENTRY_LIST, 1); Ok(d); }, true},
    };
    for (const Step& step : steps) {
        clear();
        driver.ran = false;
        driver.Next(step.act);
        Open(0);
        EXPECT_TRUE(driver.ran);
        EXPECT_EQ(std::string(log()).find("ListScreensUpdate") != std::string::npos, step.update) << log();
    }
    EXPECT_EQ(Pending(true), "2");
}

}  // namespace
