// DlgAlarm.cpp: the sleep timer and alarm clock dialog.
#include "dialogs/DlgAlarm.h"

#include <algorithm>

#include "AlarmDayKey.h"
#include "skincontrols/DlgMessage.h"
#include "skindialogs/DialogConventions.h"
#include "skindialogs/DialogHelpers.h"
#include "kernel/Process.h"
#include "resources/TextIds.h"
#include "text/Translate.h"
#include "VellPlayerApp.h"

// Edits the alarm days, the wake-up type and the sleep timer, which are saved at different
// moments. Choosing a row in the day list runs ShowDay, which fills the fields from the settings;
// a change to the time or the active box then runs EditAlarm, which writes the day or group and
// rebuilds the list. The wake-up type and the sleep timer stay in the controls until OnOK stores
// them. m_filling marks the times when code, not the user, changes the fields, so that those
// changes are not taken for edits.
IMPLEMENT_DYNAMIC(CDlgAlarm, CDialog)

BEGIN_MESSAGE_MAP(CDlgAlarm, CDialog)
    ON_WM_SIZE()
    ON_MESSAGE(WM_VSCROLL, OnSpinStep)
    ON_LBN_SELCHANGE(IDC_ALARM_DAYS, OnDaySelected)
    ON_BN_CLICKED(IDC_ALARM_ACTIVE, OnActiveClicked)
    ON_EN_CHANGE(IDC_ALARM_HOUR, OnTimeChanged)
    ON_EN_CHANGE(IDC_ALARM_MINUTE, OnTimeChanged)
    ON_EN_CHANGE(IDC_SLEEP_MINUTES, OnMinutesChanged)
    ON_CBN_SELCHANGE(IDC_ALARM_WAKE_TYPE, OnWakeUpTypeChanged)
    ON_COMMAND(IDC_ALARM_INDICATOR, OnIndicatorTapped)
    ON_BN_CLICKED(IDC_ALARM_TYPE_HELP, OnTypeHelp)
    ON_BN_CLICKED(IDC_ALARM_DAYS_HELP, OnDaysHelp)
    ON_COMMAND(IDHELP, OnHelp)
    ON_BN_CLICKED(IDC_ALARM_SETTINGS, OnAlarmSettings)
END_MESSAGE_MAP()

namespace {

const TCHAR kSleep[] = u"Sleep";
// Minutes after midnight: 480 / 60 is 8:00.
const int kDefaultWakeTime = 480;
// The types 0 to 2 are also the combo box positions and the indexes of the colour tables in
// ColourIndicator.
const int kWakeUpTypes = 3;
// Rows of the day list: the one-time alarm, the three groups, the weekdays.
const int kEveryDayRow = 1, kWeekendRow = 3, kMondayRow = 4, kRows = 11;

// A whole decimal number in range; FALSE for anything else (empty, "7a", "25").
BOOL ParseNumber(const CString& text, int low, int high, int* value) {
    CString t = text;
    t.Trim();
    // At most four digits, so v stays at 9999 or below and cannot overflow. On a refusal *value is
    // left untouched.
    if (t.IsEmpty() || t.GetLength() > 4) return FALSE;
    int v = 0;
    for (int i = 0; i < t.GetLength(); ++i) {
        if (t[i] < u'0' || t[i] > u'9') return FALSE;
        v = v * 10 + (t[i] - u'0');
    }
    if (v < low || v > high) return FALSE;
    *value = v;
    return TRUE;
}

}  // namespace

// With the key "Once" this writes OnceActive and OnceWakeTime. The time is written for an inactive
// alarm too, so ShowDay can bring it back when the day is chosen again.
void WriteAlarmDay(const CString& key, int active, int wakeTime) {
    theApp.WriteProfileInt(kSleep, key + u"Active", active);
    theApp.WriteProfileInt(kSleep, key + u"WakeTime", wakeTime);
}

CDlgAlarm::CDlgAlarm(CWnd* parent) : CDialog(IDD_ALARM, parent) {}

CDlgAlarm::~CDlgAlarm() = default;

void CDlgAlarm::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ALARM_DAYS, m_dayList);
    DDX_Control(pDX, IDC_SLEEP_MINUTES_SPIN, m_minutesSpin);
    DDX_Control(pDX, IDC_ALARM_INDICATOR, m_indicator);
    DDX_Control(pDX, IDC_ALARM_MINUTE_SPIN, m_minuteSpin);
    DDX_Control(pDX, IDC_ALARM_HOUR_SPIN, m_hourSpin);
    DDX_Control(pDX, IDC_ALARM_WAKE_TYPE, m_wakeUpType);
    DDX_Check(pDX, IDC_SLEEP_LAST_SONG, m_letLastSongFinish);
    // Hour, minute and sleep minutes are exchanged as text, so an empty or half-typed field passes
    // through UpdateData without a number error; the handlers do their own parsing.
    DDX_Text(pDX, IDC_ALARM_HOUR, m_hourText);
    DDX_Text(pDX, IDC_ALARM_MINUTE, m_minuteText);
    DDX_Text(pDX, IDC_SLEEP_MINUTES, m_minutesText);
    DDX_Check(pDX, IDC_SLEEP_ON, m_sleepTimerOn);
    DDX_Check(pDX, IDC_ALARM_ACTIVE, m_active);
}

BOOL CDlgAlarm::OnInitDialog() {
    // Set before the base call, because its data exchange writes the edit fields and that sends
    // EN_CHANGE. Without the flag OnTimeChanged would store an alarm nobody edited.
    m_filling = TRUE;
    CDialog::OnInitDialog();
    theApp.CreateDialogCommandBar(m_commandBar, this, IDS_OK);
    AddHelpButton(m_commandBar, IDHELP);
    m_commandBar.Show(TRUE);
    SetWindowText(Translate(IDS_SLEEP));

    m_letLastSongFinish = theApp.m_switchOffAfterSong != 0;
    const int running = m_sleepMinutes;
    m_sleepTimerOn = running > 0;
    // A running timer shows its minutes left; with -1 the stored choice is shown, or 10 when there
    // is none.
    const int minutes = running > 0 ? running : (int)theApp.GetProfileInt(kSleep, u"SwitchOffTime", 10);
    m_minutesText.Format(u"%d", minutes);

    m_scheduleChanged = FALSE;
    m_dayKey = u"Once";
    const int wakeTime = (int)theApp.GetProfileInt(kSleep, u"OnceWakeTime", kDefaultWakeTime);
    // A stored 485 becomes "8" and "05".
    m_hourText.Format(u"%d", wakeTime / 60);
    m_minuteText.Format(u"%02d", wakeTime % 60);
    m_active = theApp.GetProfileInt(kSleep, u"OnceActive", 0) != 0;

    // The order of adding fixes the meaning: GetCurSel is stored directly as the wake-up type, so
    // off, player and always must stay at 0, 1 and 2.
    for (UINT id : {IDS_ALARM_OFF, IDS_ALARM_PLAYER, IDS_ALARM_ALWAYS}) m_wakeUpType.AddString(Translate(id));
    // A stored type above 2 is cut to 2, the last entry.
    m_wakeUpType.SetCurSel(std::min<int>(theApp.m_wakeUpType, kWakeUpTypes - 1));
    m_dayNames.RemoveAll();
    // Relies on consecutive text ids in row order: the one-time alarm, three groups, then Monday
    // to Sunday, 11 names for rows 0 to 10.
    for (UINT id = IDS_ONE_TIME_ALARM; id <= IDS_SUNDAY; ++id) m_dayNames.Add(Translate(id));

    m_hourSpin.SetRange(0, 23);
    m_minuteSpin.SetRange(0, 59);
    // The spin moves the minutes in fives; typing can still give any minute from 0 to 59.
    UDACCEL minuteStep{200, 5};
    m_minuteSpin.SetAccel(1, &minuteStep);
    m_minutesSpin.SetRange(0, 120);
    SetMinutesAccel(minutes);

    static const struct {
        int id;
        UINT text;
    } kTexts[] = {{IDC_ALARM_GROUP, IDS_ALARM_CLOCK},
                  {IDC_SLEEP_GROUP, IDS_SLEEP_TIMER},
                  {IDC_SLEEP_ON, IDS_SWITCH_OFF},
                  {IDC_SLEEP_MIN_LABEL, IDS_MINUTES},
                  {IDC_SLEEP_LAST_SONG, IDS_OFF_AFTER_TRACK},
                  {IDC_ALARM_DAYS_LABEL, IDS_ALERT_TIMES},
                  {IDC_ALARM_ACTIVE, IDS_ACTIVE},
                  {IDC_ALARM_SETTINGS, IDS_ALARM_SETTINGS}};
    for (const auto& t : kTexts) SetDlgItemText(t.id, Translate(t.text));

    UpdateData(FALSE);
    m_indicator.SetCommand(IDC_ALARM_INDICATOR);
    ColourIndicator();
    FillDayList();
    // Row 0 matches the "Once" key and the values already in the fields. Row, m_dayKey and fields
    // must agree, since EditAlarm uses all three.
    m_dayList.SetCurSel(0);
    m_filling = FALSE;
    return TRUE;
}

// ---- the day list --------------------------------------------------------------------------------

void CDlgAlarm::FillDayList() {
    // ResetContent drops the selection, so it is remembered here and restored at the end.
    // SetCurSel sends no LBN_SELCHANGE, so restoring it does not run ShowDay over a time being
    // typed.
    const int selected = m_dayList.GetCurSel();
    m_dayList.ResetContent();
    for (int row = 0; row < kRows && row < m_dayNames.GetSize(); ++row) {
        CString text = m_dayNames[row];
        // The group rows 1 to 3 show their name alone. The others add a tab and the time, 485 as
        // "8:05", or the word for off; OnSize sets the tab stop.
        if (row == 0 || row >= kMondayRow) {
            const CString key = GetAlarmDayKey(row);
            text += u":\t";
            if (theApp.GetProfileInt(kSleep, key + u"Active", 0)) {
                const int time = (int)theApp.GetProfileInt(kSleep, key + u"WakeTime", kDefaultWakeTime);
                CString clock;
                clock.Format(u"%d:%02d", time / 60, time % 60);
                text += clock;
            } else {
                text += Translate(IDS_ALARM_OFF);
            }
        }
        const int at = m_dayList.AddString(text);
        // OnDaySelected and EditAlarm read the row number from here rather than trusting the list
        // position.
        m_dayList.SetItemData(at, (DWORD_PTR)row);
    }
    if (selected >= 0) m_dayList.SetCurSel(selected);
}

void CDlgAlarm::ShowDay(int row) {
    m_dayKey = GetAlarmDayKey(row);
    const int time = (int)theApp.GetProfileInt(kSleep, m_dayKey + u"WakeTime", kDefaultWakeTime);
    m_filling = TRUE;
    // Takes in the fields first, because UpdateData(FALSE) below rewrites them all: sleep minutes
    // typed but not yet stored would otherwise fall back to the old member values.
    UpdateData(TRUE);
    m_hourText.Format(u"%d", time / 60);
    m_minuteText.Format(u"%02d", time % 60);
    m_active = theApp.GetProfileInt(kSleep, m_dayKey + u"Active", 0) != 0;
    UpdateData(FALSE);
    m_filling = FALSE;
}

void CDlgAlarm::OnDaySelected() {
    const int row = m_dayList.GetCurSel();
    if (row >= 0) ShowDay((int)m_dayList.GetItemData(row));
}

// ---- editing an alarm ----------------------------------------------------------------------------

void CDlgAlarm::OnActiveClicked() {
    if (m_filling) return;
    // EditAlarm works from the members, so the fields must be read first.
    UpdateData(TRUE);
    EditAlarm();
}

void CDlgAlarm::OnTimeChanged() {
    // EN_CHANGE can also come before the controls are bound, when the day list has no window yet.
    if (m_filling || !m_dayList.m_hWnd) return;
    UpdateData(TRUE);
    // Changing a time switches its alarm on. Member and check box are set separately, since a full
    // UpdateData(FALSE) would rewrite the field being typed in. CheckDlgButton sends no click, so
    // EditAlarm runs once.
    m_active = TRUE;
    CheckDlgButton(IDC_ALARM_ACTIVE, BST_CHECKED);
    EditAlarm();
}

void CDlgAlarm::EditAlarm() {
    // An edit while the type is off turns it to 2, always. SetCurSel sends no CBN_SELCHANGE, so
    // the indicator has to be recoloured here.
    if (m_wakeUpType.GetCurSel() == 0) {
        m_wakeUpType.SetCurSel(2);
        ColourIndicator();
    }
    m_scheduleChanged = TRUE;
    int hour = 0, minute = 0;
    // A time being typed ("2", "25", "") is not written; the next keystroke may make it one.
    if (!ParseNumber(m_hourText, 0, 23, &hour) || !ParseNumber(m_minuteText, 0, 59, &minute)) return;
    // 7:30 becomes 7 * 60 + 30 = 450.
    const int time = hour * 60 + minute;
    // With nothing selected, row 0 leads to the single-day branch, which writes under m_dayKey.
    const int row = m_dayList.GetCurSel() >= 0 ? (int)m_dayList.GetItemData(m_dayList.GetCurSel()) : 0;
    if (row >= kEveryDayRow && row <= kWeekendRow) {
        // Every day: Monday to Sunday; workdays: Monday to Friday; weekend: Saturday and Sunday.
        const int first = row == kWeekendRow ? kMondayRow + 5 : kMondayRow;
        // Every day covers rows 4 to 10, workdays 4 to 8 and the weekend 9 to 10. Each day in the
        // span is overwritten with the same state and time.
        const int last = row == kEveryDayRow || row == kWeekendRow ? kMondayRow + 6 : kMondayRow + 4;
        for (int day = first; day <= last; ++day) WriteAlarmDay(GetAlarmDayKey(day), m_active, time);
    } else {
        WriteAlarmDay(m_dayKey, m_active, time);
    }
    FillDayList();
}

// The minute spin wrote its number as "5": the field shows minutes with two digits.
LRESULT CDlgAlarm::OnSpinStep(WPARAM wParam, LPARAM lParam) {
    // An up-down control reports its new position in the high word and its own handle in lParam.
    // The hour and minutes spins send the same message and need no padding.
    if (LOWORD(wParam) == SB_THUMBPOSITION && reinterpret_cast<HWND>(lParam) == m_minuteSpin.m_hWnd) {
        CString text;
        text.Format(u"%02d", (int)(SHORT)HIWORD(wParam));
        // The old value is put back rather than FALSE, so a step that comes during a filling does
        // not end it early.
        const BOOL filling = m_filling;
        m_filling = TRUE;  // the same time: nothing to write again
        SetDlgItemText(IDC_ALARM_MINUTE, text);
        m_filling = filling;
    }
    return 0;
}

// ---- the wake-up type ----------------------------------------------------------------------------

void CDlgAlarm::ColourIndicator() {
    static const COLORREF kFill[kWakeUpTypes] = {0x0000FF, 0x008800, 0x00FF00};
    static const COLORREF kBorder[kWakeUpTypes] = {0x000088, 0x004400, 0x008800};
    // GetCurSel gives -1 with no selection, which would index before the tables. A COLORREF holds
    // red in its low byte, so type 0 is red, 1 dark green and 2 bright green.
    const int type = std::clamp(m_wakeUpType.GetCurSel(), 0, kWakeUpTypes - 1);
    m_indicator.SetBackColor(kFill[type]);
    m_indicator.SetTextColor(kFill[type]);
    m_indicator.SetBorderColor(kBorder[type]);
}

void CDlgAlarm::OnWakeUpTypeChanged() {
    m_scheduleChanged = TRUE;
    ColourIndicator();
}

void CDlgAlarm::OnIndicatorTapped() {
    // Goes round 0, 1, 2, 0; no selection (-1) also leads to 0. The handler is called by hand
    // because SetCurSel sends no notification.
    m_wakeUpType.SetCurSel((m_wakeUpType.GetCurSel() + 1) % kWakeUpTypes);
    OnWakeUpTypeChanged();
}

// ---- the sleep timer -----------------------------------------------------------------------------

void CDlgAlarm::SetMinutesAccel(int minutes) {
    UDACCEL step{200, minutes < 15 ? 1u : 5u};
    m_minutesSpin.SetAccel(1, &step);
}

void CDlgAlarm::OnMinutesChanged() {
    // The field can change before the spin is bound. Reading this one field directly leaves the
    // other members alone; an empty text counts as 0 and gets the small step.
    if (!m_minutesSpin.m_hWnd) return;
    CString text;
    GetDlgItemText(IDC_SLEEP_MINUTES, text);
    SetMinutesAccel(_wtoi(text));
}

void CDlgAlarm::OnOK() {
    UpdateData(TRUE);
    const int hour = _wtoi(m_hourText), minute = _wtoi(m_minuteText);
    // This check only holds the dialog open. The alarm days were written by EditAlarm as they were
    // edited, so nothing here stores the hour and minute.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        ShowMessageById(IDS_INVALID_TIME_ERROR, IDS_ERROR_TITLE, MessageError, this);
        return;
    }
    theApp.m_switchOffAfterSong = m_letLastSongFinish;
    theApp.m_wakeUpType = (BYTE)std::max(0, m_wakeUpType.GetCurSel());
    const int minutes = _wtoi(m_minutesText);
    // With the box ticked, 200 becomes 120 and a negative number becomes -1; unticked gives -1
    // whatever the field says.
    if (m_sleepTimerOn)
        m_sleepMinutes = short(minutes < 0 ? -1 : std::min(minutes, 120));
    else
        m_sleepMinutes = -1;
    // Kept even with the timer off, as the number to offer next time; zero or less leaves the
    // earlier choice in place.
    if (minutes > 0) theApp.WriteProfileInt(kSleep, u"SwitchOffTime", minutes);
    theApp.WriteProfileInt(kSleep, u"WakeUpType", theApp.m_wakeUpType);
    theApp.WriteProfileInt(kSleep, u"SwitchOffAfterSong", theApp.m_switchOffAfterSong);
    EndDialog(IDOK);
}

// ---- help and the settings editor ------------------------------------------------------------------

void CDlgAlarm::OnTypeHelp() { ShowMessageById(IDS_HELP_WAKE_MODE, IDS_HELP_TITLE, MessageHelp, this); }

void CDlgAlarm::OnDaysHelp() { ShowMessageById(IDS_HELP_ALARM_FOR, IDS_HELP_TITLE, MessageHelp, this); }

void CDlgAlarm::OnHelp() { ShowHelpPage(HELP_MANUAL_PAGE, u"alarm"); }

void CDlgAlarm::OnAlarmSettings() {
    // One argument, no waiting; a failure to start is not reported.
    CString commandLine = u"/show=AlarmClock";
    PROCESS_INFORMATION info{};
    // CreateProcess may write into its command line, so it gets the string's own buffer, which
    // ReleaseBuffer hands back afterwards.
    if (CreateProcess(CVellPlayerApp::GetProgramFilePath(u"VellSetup.exe"), commandLine.GetBuffer(), nullptr,
                      nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
        // Closing the two handles does not end the started program; keeping them would leak them
        // at each tap.
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    commandLine.ReleaseBuffer();
}

// ---- layout ------------------------------------------------------------------------------------

void CDlgAlarm::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (nType == SIZE_MINIMIZED || !m_dayList.m_hWnd) return;
    RelayoutDialog(nullptr, m_hWnd, IsLandscape() ? IDD_ALARM_LANDSCAPE : IDD_ALARM);
    int tab = IsLandscape() ? 40 : 45;
    m_dayList.SendMessage(LB_SETTABSTOPS, 1, (LPARAM)&tab);
    const BOOL square = GetSystemMetrics(SM_CXSCREEN) == GetSystemMetrics(SM_CYSCREEN);
    GetDlgItem(IDC_ALARM_SETTINGS)->ShowWindow(square ? SW_HIDE : SW_SHOW);
    GetDlgItem(IDC_ALARM_DAYS_LABEL)->ShowWindow(square ? SW_HIDE : SW_SHOW);
    // The rest is for square screens, where the hidden label and settings button make room for a
    // taller list.
    if (!square) return;
    cy = DialogLayoutHeight(cy);
    auto place = [this](int id) {
        RECT r;
        GetDlgItem(id)->GetWindowRect(&r);
        ScreenToClient(&r);
        return r;
    };
    const RECT hour = place(IDC_ALARM_HOUR);
    const int h = hour.bottom - hour.top;
    const RECT label = place(IDC_ALARM_DAYS_LABEL);
    const RECT list = place(IDC_ALARM_DAYS);
    // The list starts where the label was. With cy 240 and h 20 it ends at 208, the time row runs
    // from 210 to 230 and the group frame ends at 233.
    m_dayList.MoveWindow(list.left, label.top, list.right - list.left, cy - h - 12 - label.top);
    for (int id : {IDC_ALARM_ACTIVE, IDC_ALARM_HOUR, IDC_ALARM_HOUR_SPIN, IDC_ALARM_COLON, IDC_ALARM_MINUTE,
                   IDC_ALARM_MINUTE_SPIN}) {
        const RECT r = place(id);
        GetDlgItem(id)->MoveWindow(r.left, cy - h - 10, r.right - r.left, h);
    }
    const RECT group = place(IDC_ALARM_GROUP);
    GetDlgItem(IDC_ALARM_GROUP)->MoveWindow(group.left, group.top, group.right - group.left, cy - 7 - group.top);
}
