// Every dialog template of the player laid out by its dialog's WM_SIZE on
// six screens: the visible controls lie inside the client (its height
// taken as at least 188 pixels, as the dialogs lay out), no two overlap but
// group boxes, which enclose the controls they hold, the English texts fit
// their controls, and the places that a dialog's rule fixes are where the
// rule puts them.
//
// The table has one row per template; a dialog with a landscape template
// shows it on the landscape screens of the same row. The effects sheet's
// pages lay out the client the sheet leaves them, whatever its height.
#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BookmarkList.h"
#include "DrivenDialog.h"
#include "PlayerTestSupport.h"
#include "ChooserTestHost.h"
#include "DlgBrowseDir.h"
#include "DlgSelectFiles.h"
#include "dialogs/DlgAbout.h"
#include "dialogs/DlgAddBookmark.h"
#include "dialogs/DlgAlarm.h"
#include "dialogs/DlgBookmarks.h"
#include "dialogs/DlgErrorList.h"
#include "dialogs/DlgFavName.h"
#include "dialogs/DlgFavSetup.h"
#include "dialogs/DlgFavSource.h"
#include "dialogs/DlgFavorites.h"
#include "dialogs/DlgOpenConfig.h"
#include "dialogs/DlgPresets.h"
#include "dialogs/DlgSelectPreset.h"
#include "dialogs/DlgSelectSkin.h"
#include "dialogs/DlgStreams.h"
#include "dialogs/PageEffects.h"
#include "dialogs/PageEqualizer.h"
#include "dialogs/SheetEffects.h"
#include "dialogs/WizardPages.h"
#include "resources/ManagerTemplates.h"

using namespace playertest;
namespace vt = vell::test;

namespace {

using Check = std::function<void(CDialog&)>;

// The dialog that runs check once it shows, then ends.
template <class Dialog>
class Shown : public Driven<Dialog> {
public:
    template <class... Args>
    explicit Shown(Check check, Args... args)
        : Driven<Dialog>([check](Driven<Dialog>& d) { check(d); }, args...) {}
};

// The editor's chooser: its host (and its templates 108 and 120) for the
// dialog's run, the player's again afterwards.
template <class Dialog, class... Args>
std::function<void(const Check&)> RunsForEditor(Args... args) {
    return [=](const Check& check) {
        CChooserHost* player = CChooserHost::Get();
        {
            CChooserTestHost editor(ChooserEditor);
            Shown<Dialog> dialog(check, args...);
            dialog.DoModal();
        }
        RegisterChooserTemplates(ChooserPlayer);
        CChooserHost::Set(player);
    };
}

template <class Dialog, class... Args>
std::function<void(const Check&)> Runs(Args... args) {
    return [=](const Check& check) {
        Shown<Dialog> dialog(check, args...);
        dialog.DoModal();
    };
}

// A page of the effects sheet, which opens on it.
std::function<void(const Check&)> RunsSheetPage(CMainFrame* frame, UINT index) {
    return [=](const Check& check) {
        EffectPreset preset;
        Shown<CSheetEffects> sheet(
            [&](CDialog& d) {
                auto& s = static_cast<CSheetEffects&>(d);
                check(index ? static_cast<CDialog&>(*s.m_pageEffects) : *s.m_pageEqualizer);
            },
            &preset, &frame->EffectHost(), frame, index);
        sheet.DoModal();
    };
}

struct Screen {
    int width, height, dpi;
};

// What a rule fixes: the place of a control for the client width, its
// height and the height the dialog lays out (at least 188).
struct Fixed {
    int id;
    std::function<RECT(int cx, int clientCy, int cy)> place;
};

struct LayoutRow {
    const char* name;
    std::function<void(const Check&)> run;
    // Controls the others may lie on (a picture under its labels).
    std::set<int> underlay;
    std::vector<Fixed> fixed;
    // Further places a rule fixes, checked with the client width and the layout height.
    std::function<void(CDialog&, int cx, int cy)> more;
    // A page of a sheet lays out the client it has: no height is taken as 188.
    bool page = false;
};

RECT PlaceOf(CWnd& dialog, HWND control) {
    RECT r;
    ::GetWindowRect(control, &r);
    dialog.ScreenToClient(&r);
    return r;
}

std::string Text(const RECT& r) {
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return s.str();
}

std::string ClassOf(HWND h) {
    WCHAR name[64] = {};
    GetClassName(h, name, 64);
    std::string n = Narrow(CString(name));
    std::transform(n.begin(), n.end(), n.begin(), [](char c) { return (char)std::tolower((unsigned char)c); });
    return n;
}

int ScalePx(int px96) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return MulDiv(px96, dpi, 96);
}

// The rectangle a control draws its text in, and whether the text may wrap.
bool TextArea(HWND h, HDC dc, RECT* area, bool* wrap) {
    const std::string kind = ClassOf(h);
    const LONG style = GetWindowLong(h, GWL_STYLE);
    GetClientRect(h, area);
    if (kind == "static") {
        if (CWnd::FromHandlePermanent(h) && DYNAMIC_DOWNCAST(CVPStatic, CWnd::FromHandlePermanent(h))) return false;
        *wrap = true;
        return true;
    }
    if (kind != "button") return false;
    const LONG type = style & 0x0F;
    *wrap = (style & BS_MULTILINE) != 0;
    if (type == BS_GROUPBOX) {
        area->right -= ScalePx(10);
        *wrap = false;
        return true;
    }
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        InflateRect(area, -ScalePx(4), -ScalePx(2));
        return true;
    }
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const int box = std::min<int>(std::max<int>(ScalePx(13), tm.tmHeight * 3 / 4), area->bottom - area->top);
    area->left += box + ScalePx(4);
    return true;
}

void CheckLayout(CDialog& dialog, const LayoutRow& row) {
    RECT client;
    dialog.GetClientRect(&client);
    const int cx = client.right, cy = row.page ? client.bottom : std::max<int>(client.bottom, 188);
    struct Control {
        HWND h;
        int id;
        RECT r;
        bool group;
    };
    std::vector<Control> controls;
    for (HWND h = GetWindow(dialog.m_hWnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(h);
        if (!IsWindowVisible(h) || id == 0xE800) continue;  // the command bar is the shell's
        const LONG style = GetWindowLong(h, GWL_STYLE);
        const bool group = ClassOf(h) == "button" && (style & 0x0F) == BS_GROUPBOX;
        controls.push_back({h, id, PlaceOf(dialog, h), group});
    }
    ASSERT_FALSE(controls.empty());
    for (const Control& c : controls) {
        SCOPED_TRACE("control " + std::to_string(c.id) + " " + Text(c.r));
        EXPECT_GE(c.r.left, 0);
        EXPECT_GE(c.r.top, 0);
        EXPECT_LE(c.r.right, cx);
        EXPECT_LE(c.r.bottom, cy);
        EXPECT_GT(c.r.right - c.r.left, 0);
        EXPECT_GT(c.r.bottom - c.r.top, 0);
        // The text in the control's font within the control's text area.
        CString text;
        CWnd::FromHandle(c.h)->GetWindowText(text);
        RECT area;
        bool wrap = false;
        HDC dc = GetDC(c.h);
        HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessage(c.h, WM_GETFONT, 0, 0));
        if (!text.IsEmpty() && TextArea(c.h, dc, &area, &wrap)) {
            RECT need{0, 0, area.right - area.left, 0};
            DrawText(dc, text, -1, &need, DT_CALCRECT | DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
            EXPECT_LE(need.right, area.right - area.left) << Narrow(text);
            EXPECT_LE(need.bottom, area.bottom - area.top) << Narrow(text);
        }
        SelectObject(dc, old);
        ReleaseDC(c.h, dc);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control &a = controls[i], &b = controls[j];
            if (a.group || b.group || row.underlay.count(a.id) || row.underlay.count(b.id)) continue;
            RECT both;
            EXPECT_FALSE(IntersectRect(&both, &a.r, &b.r))
                << a.id << " " << Text(a.r) << " overlaps " << b.id << " " << Text(b.r);
        }
    }
    // A group box encloses every control that begins inside it.
    for (const Control& g : controls) {
        if (!g.group) continue;
        for (const Control& c : controls) {
            const POINT corner{c.r.left, c.r.top};
            if (c.h == g.h || !PtInRect(&g.r, corner)) continue;
            RECT both;
            IntersectRect(&both, &g.r, &c.r);
            EXPECT_TRUE(EqualRect(&both, &c.r)) << "group " << g.id << " " << Text(g.r) << " cuts " << c.id << " "
                                                << Text(c.r);
        }
    }
    if (row.more) row.more(dialog, cx, cy);
    for (const Fixed& f : row.fixed) {
        const RECT want = f.place(cx, client.bottom, cy);
        EXPECT_EQ(Text(PlaceOf(dialog, dialog.GetDlgItem(f.id)->m_hWnd)), Text(want)) << "control " << f.id;
    }
}

class DialogLayout : public PlayerTest {
protected:
    void TearDown() override {
        vt::SetScreen(480, 640, 192);
        PlayerTest::TearDown();
    }
};

RECT At(CDialog& d, int id) { return PlaceOf(d, d.GetDlgItem(id)->m_hWnd); }

// A list manager: with m = 3 (6 above 320 pixels), L the list's left and W
// the column's width, the list reaches right to cx - L - m - W and down to
// listBottom, the column's right edge is at cx - L, the group box covers
// the client inset by m and the stretched controls reach to the column.
void CheckListManager(CDialog& d, int cx, int cy, int listBottom, std::initializer_list<int> column,
                      std::initializer_list<int> stretched) {
    const int m = cx > 320 ? 6 : 3;
    const RECT list = At(d, IDC_MANAGER_LIST);
    const int l = list.left, w = At(d, *column.begin()).right - At(d, *column.begin()).left;
    EXPECT_EQ(list.right, cx - l - m - w);
    EXPECT_EQ(list.bottom, listBottom);
    for (int id : column) {
        EXPECT_EQ(At(d, id).right, cx - l) << id;
        EXPECT_EQ(At(d, id).left, cx - l - w) << id;
    }
    for (int id : stretched) EXPECT_EQ(At(d, id).right, cx - l) << id;
    EXPECT_EQ(Text(At(d, IDC_MANAGER_GROUP)), Text(RECT{m, m, cx - m, cy - m}));
}

bool SquareScreen() { return GetSystemMetrics(SM_CXSCREEN) == GetSystemMetrics(SM_CYSCREEN); }

std::vector<LayoutRow> Rows(CMainFrame* frame) {
    // The about box: on a portrait screen its places in pixels, doubled above
    // 320 pixels' width; on every screen the column centred and the picture
    // square, above the command bar, with the credits centred over it.
    auto about = [](CDialog& d, int cx, int) {
        const int k = cx > 320 ? 2 : 1;
        RECT client;
        d.GetClientRect(&client);
        const RECT picture = At(d, IDC_ABOUT_PICTURE), credits = At(d, IDC_ABOUT_CREDITS);
        EXPECT_EQ(picture.right - picture.left, picture.bottom - picture.top);
        EXPECT_GT(picture.right - picture.left, 0);
        EXPECT_LE(picture.bottom, client.bottom - static_cast<CDlgAbout&>(d).m_commandBar.Height());
        EXPECT_NEAR(picture.left + picture.right, cx, 2 * k);
        EXPECT_NEAR(credits.left + credits.right, cx, 2 * k);
        EXPECT_GT(credits.top, picture.top);
        if (GetSystemMetrics(SM_CXSCREEN) >= GetSystemMetrics(SM_CYSCREEN)) return;
        const struct {
            int id, x, y, w, h;
        } kPortrait[] = {{IDC_ABOUT_TITLE, 26, 5, 188, 17},     {IDC_ABOUT_INFO_LEFT, 0, 25, 116, 17},
                         {IDC_ABOUT_INFO_RIGHT, 122, 25, 116, 17}, {IDC_ABOUT_PICTURE, 0, 50, 240, 240},
                         {IDC_ABOUT_CREDITS, 45, 66, 150, 54}};
        for (const auto& a : kPortrait)
            EXPECT_EQ(Text(At(d, a.id)), Text(RECT{a.x * k, a.y * k, (a.x + a.w) * k, (a.y + a.h) * k})) << a.id;
    };
    // The square alarm layout: the time's row 10 pixels above the bottom,
    // the day list from where its hidden label was down to 2 pixels above
    // that row, the alarm group 7 pixels above the bottom.
    auto alarmSquare = [](CDialog& d, int, int cy) {
        if (GetSystemMetrics(SM_CXSCREEN) != GetSystemMetrics(SM_CYSCREEN)) return;
        EXPECT_FALSE(d.GetDlgItem(IDC_ALARM_SETTINGS)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_ALARM_DAYS_LABEL)->IsWindowVisible());
        const RECT hour = PlaceOf(d, d.GetDlgItem(IDC_ALARM_HOUR)->m_hWnd);
        const int h = hour.bottom - hour.top;
        for (int id : {IDC_ALARM_ACTIVE, IDC_ALARM_HOUR, IDC_ALARM_HOUR_SPIN, IDC_ALARM_COLON, IDC_ALARM_MINUTE,
                       IDC_ALARM_MINUTE_SPIN}) {
            const RECT r = PlaceOf(d, d.GetDlgItem(id)->m_hWnd);
            EXPECT_EQ(r.top, cy - h - 10) << id;
            EXPECT_EQ(r.bottom, cy - 10) << id;
        }
        const RECT label = PlaceOf(d, d.GetDlgItem(IDC_ALARM_DAYS_LABEL)->m_hWnd);
        const RECT list = PlaceOf(d, d.GetDlgItem(IDC_ALARM_DAYS)->m_hWnd);
        EXPECT_EQ(list.top, label.top);
        EXPECT_EQ(list.bottom, cy - h - 12);
        EXPECT_EQ(PlaceOf(d, d.GetDlgItem(IDC_ALARM_GROUP)->m_hWnd).bottom, cy - 7);
    };
    // The manager: with a = 1 (2 above 320 pixels) and W x H the group
    // buttons' template size, the group row at the top, the list with its
    // column of four buttons on the right, "Edit" at the bottom left.
    auto manager = [](CDialog& d, int cx, int cy) {
        const int a = cx > 320 ? 2 : 1;
        RECT size{0, 0, 20, 18};
        d.MapDialogRect(&size);
        const int w = size.right, h = size.bottom;
        auto at = [&](int id) { return Text(PlaceOf(d, d.GetDlgItem(id)->m_hWnd)); };
        EXPECT_EQ(at(IDC_FAV_DELETE_GROUP), Text(RECT{cx - 3 * a - w, 3 * a, cx - 3 * a, 3 * a + h}));
        EXPECT_EQ(at(IDC_FAV_NEW_GROUP), Text(RECT{cx - 5 * a - 2 * w, 3 * a, cx - 5 * a - w, 3 * a + h}));
        EXPECT_EQ(at(IDC_FAV_ENTRIES), Text(RECT{3 * a, h + 6 * a, cx - 5 * a - w, cy - 6 * a - h}));
        int top = h + 6 * a;
        for (int id : {IDC_FAV_ADD, IDC_FAV_UP, IDC_FAV_DOWN, IDC_FAV_REMOVE}) {
            EXPECT_EQ(at(id), Text(RECT{cx - 3 * a - w, top, cx - 3 * a, top + h})) << id;
            top += h + 2 * a;
        }
        EXPECT_EQ(at(IDC_FAV_EDIT), Text(RECT{3 * a, cy - 3 * a - h, 150 * a, cy - 3 * a}));
    };
    // The quick setup: everything reaches to R, the client width less the
    // label's left; the edits end where the "..." buttons begin.
    auto quickSetup = [](CDialog& d, int cx, int) {
        auto at = [&](int id) { return PlaceOf(d, d.GetDlgItem(id)->m_hWnd); };
        const int r = cx - at(IDC_FAV_SETUP_LABEL).left;
        for (int id : {IDC_FAV_SETUP_LABEL, IDC_FAV_MUSIC_LABEL, IDC_FAV_AUDIOBOOK_LABEL, IDC_FAV_ONLY_SUBFOLDERS,
                       IDC_FAV_ADVANCED, IDC_FAV_MUSIC_BROWSE, IDC_FAV_AUDIOBOOK_BROWSE})
            EXPECT_EQ(at(id).right, r) << id;
        EXPECT_EQ(at(IDC_FAV_MUSIC_PATH).right, at(IDC_FAV_MUSIC_BROWSE).left);
        EXPECT_EQ(at(IDC_FAV_AUDIOBOOK_PATH).right, at(IDC_FAV_AUDIOBOOK_BROWSE).left);
    };
    // Presets: the start check as far above the bottom as it lies right of
    // the left edge, the list m above it, the page buttons halving the width.
    auto presets = [](CDialog& d, int cx, int cy) {
        const int g = cx > 320 ? 2 : 1, m = cx > 320 ? 6 : 3;
        const RECT check = At(d, IDC_PRESETS_STARTUP);
        EXPECT_EQ(check.bottom, cy - check.left);
        CheckListManager(d, cx, cy, check.top - m, {IDC_MANAGER_ADD, IDC_MANAGER_UP, IDC_MANAGER_DOWN, IDC_MANAGER_REMOVE},
                         {IDC_MANAGER_NAME, IDC_PRESETS_EFFECTS});
        EXPECT_EQ(At(d, IDC_PRESETS_EQUALIZER).right, cx / 2 - g);
        EXPECT_EQ(At(d, IDC_PRESETS_EFFECTS).left, cx / 2 + g);
    };
    auto streams = [](CDialog& d, int cx, int cy) {
        CheckListManager(d, cx, cy, cy - At(d, IDC_MANAGER_LIST).left,
                         {IDC_MANAGER_ADD, IDC_MANAGER_UP, IDC_MANAGER_DOWN, IDC_MANAGER_REMOVE},
                         {IDC_MANAGER_NAME, IDC_STREAMS_URL});
    };
    // Bookmarks: with s = 1 (2 above 320 pixels), the list down to
    // cy - L - 30s, "Open" at the bottom left of the column.
    auto bookmarks = [](CDialog& d, int cx, int cy) {
        const int s = cx > 320 ? 2 : 1, m = cx > 320 ? 6 : 3;
        CheckListManager(d, cx, cy, cy - At(d, IDC_MANAGER_LIST).left - 30 * s,
                         {IDC_MANAGER_UP, IDC_MANAGER_DOWN, IDC_MANAGER_REMOVE}, {IDC_MANAGER_NAME, IDC_BOOKMARK_FILE});
        const RECT up = At(d, IDC_MANAGER_UP);
        const int dl = At(d, IDC_BOOKMARKS_OPEN).left;
        EXPECT_EQ(Text(At(d, IDC_BOOKMARKS_OPEN)),
                  Text(RECT{dl, cy - dl - 28 * s, cx - dl - m - (up.right - up.left), cy - dl}));
    };
    // The sections on a square screen: list and group down to the bottom less their left.
    auto openConfig = [](CDialog& d, int, int cy) {
        if (!SquareScreen()) return;
        for (int id : {IDC_MANAGER_LIST, IDC_OPEN_CONFIG_GROUP})
            EXPECT_EQ(At(d, id).bottom, cy - At(d, id).left) << id;
    };
    // The square equalizer: with H the preamp label's template height, the
    // labels from cy - H - 1 to cy - 3, the bars down to cy - H - 5.
    auto equalizer = [](CDialog& d, int, int cy) {
        if (!SquareScreen()) return;
        RECT label{0, 0, 0, 18};
        d.MapDialogRect(&label);
        const int h = label.bottom;
        for (int id : {IDC_EQ_PREAMP_LABEL, IDC_EQ_LOW, IDC_EQ_HIGH}) {
            EXPECT_EQ(At(d, id).top, cy - h - 1) << id;
            EXPECT_EQ(At(d, id).bottom, cy - 3) << id;
        }
        for (int id = IDC_EQ_BAND1; id < IDC_EQ_BAND1 + 10; ++id) EXPECT_EQ(At(d, id).bottom, cy - h - 5) << id;
        EXPECT_EQ(At(d, IDC_EQ_PREAMP).bottom, cy - h - 5);
    };
    // The square effects page: the sliders reach to cx - 3.
    auto effects = [](CDialog& d, int cx, int) {
        if (!SquareScreen()) return;
        for (int id : {IDC_FX_CHORUS, IDC_FX_BASS, IDC_FX_ECHO, IDC_FX_REVERB, IDC_FX_SURROUND})
            EXPECT_EQ(At(d, id).right, cx - 3) << id;
    };
    return {
        {"folder chooser 107", Runs<CDlgBrowseDir>(frame)},
        {"file chooser 120", Runs<CDlgSelectFiles>((LPCTSTR)u"", frame)},
        {"editor's folder chooser 108", RunsForEditor<CDlgBrowseDir>(frame)},
        {"editor's file chooser 120", RunsForEditor<CDlgSelectFiles>((LPCTSTR)u"", frame)},
        {"favorites entry 421", Runs<CDlgFavSource>(frame)},
        {"favorites quick setup 424", Runs<CDlgFavSetup>(&frame->FavoritesHost(), frame), {}, {}, quickSetup},
        {"favorites manager 161", Runs<CDlgFavorites>(&frame->FavoritesHost(), frame), {}, {}, manager},
        {"favorites group name 163", Runs<CDlgFavName>(TRUE, frame, 1259u)},
        {"error list 116", Runs<CDlgErrorList>(frame), {}, {{IDC_ERROR_LIST, [](int cx, int cy, int) {
                                                                      return RECT{0, 0, cx, cy};
                                                                  }}}},
        {"about box 100", Runs<CDlgAbout>(), {IDC_ABOUT_PICTURE}, {}, about},
        {"alarm 151/152", Runs<CDlgAlarm>(frame), {}, {}, alarmSquare},
        {"wizard volume slider 420", Runs<CDlgWizVolSlider>(frame)},
        {"wizard favorites mode 133", Runs<CDlgWizFavMode>(frame)},
        {"wizard start list 134", Runs<CDlgWizStartList>(frame)},
        {"wizard start playback 135", Runs<CDlgWizStartPlay>(frame)},
        {"wizard after a favorite 423", Runs<CDlgWizAfterFav>(frame)},
        {"wizard favorites update 410", Runs<CDlgWizFavUpdate>(frame)},
        {"presets 113", Runs<CDlgPresets>(&frame->EffectHost(), frame), {}, {}, presets},
        {"streams 165", [frame](const Check& check) {
             CStringArray names, urls;
             Shown<CDlgStreams> dialog(check, &names, &urls, &frame->OpenHost(), frame);
             dialog.DoModal();
         }, {}, {}, streams},
        {"add bookmark 403", Runs<CDlgAddBookmark>(frame)},
        {"bookmarks 404", [frame](const Check& check) {
             CBookmarkList bookmarks;
             Shown<CDlgBookmarks> dialog(check, &bookmarks, frame);
             dialog.DoModal();
         }, {}, {}, bookmarks},
        {"Open dialog sections 406/407", Runs<CDlgOpenConfig>(frame), {}, {}, openConfig},
        {"equalizer page 111/112", RunsSheetPage(frame, 0), {}, {}, equalizer, true},
        {"effects page 110/115", RunsSheetPage(frame, 1), {}, {}, effects, true},
        {"preset chooser", Runs<CDlgSelectPreset>(&frame->EffectHost(), frame), {IDC_SELECT_BACKGROUND}},
        {"skin chooser", Runs<CDlgSelectSkin>(frame), {IDC_SELECT_BACKGROUND}},
    };
}

TEST_F(DialogLayout, EveryTemplateOnSixScreens) {
    ASSERT_NE(Start(), nullptr);
    const Screen screens[] = {{240, 320, 96}, {320, 240, 96}, {240, 240, 96},
                              {480, 640, 192}, {640, 480, 192}, {480, 480, 192}};
    for (const Screen& screen : screens) {
        ASSERT_TRUE(vt::SetScreen(screen.width, screen.height, screen.dpi));
        Pump();
        for (const LayoutRow& row : Rows(Frame())) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height));
            int shown = 0;
            row.run([&](CDialog& dialog) {
                ++shown;
                CheckLayout(dialog, row);
            });
            EXPECT_EQ(shown, 1);
        }
    }
}

}  // namespace
