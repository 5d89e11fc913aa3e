// DlgAlarm.h: CDlgAlarm, the sleep timer and alarm clock dialog, and
// WriteAlarmDay, which stores one alarm day.
//
// The alarm days (the one-time alarm and one per weekday) are written the
// moment the user edits them, and only while the typed time is a real one
// (hour 0-23, minute 0-59): a half-typed "25" must never reach the settings,
// where OnceWakeTime 1500 means "no value". The sleep timer and the wake-up
// type change on OK. The frame hands it the sleep timer's minutes left
// (m_sleepMinutes) and after IDOK reads m_scheduleChanged and the minutes chosen.
#pragma once

#include "VellAfx.h"
#include "afx/CeCommandBar.h"
#include "afx/ComboBox.h"
#include "afx/ListBox.h"
#include "skincontrols/ColorButton.h"
#include "skincontrols/SpinCtrlEx.h"

#define IDD_ALARM 151
#define IDD_ALARM_LANDSCAPE 152

#define IDC_ALARM_GROUP 14100
#define IDC_SLEEP_GROUP 14101
#define IDC_ALARM_COLON 14103
#define IDC_SLEEP_MIN_LABEL 14104
#define IDC_SLEEP_LAST_SONG 14106
#define IDC_SLEEP_MINUTES 14107
#define IDC_ALARM_HOUR 14109
#define IDC_ALARM_MINUTE 14110
#define IDC_ALARM_ACTIVE 15013
#define IDC_ALARM_DAYS_LABEL 15020
#define IDC_ALARM_DAYS 15021
#define IDC_ALARM_WAKE_TYPE 15026
#define IDC_ALARM_HOUR_SPIN 15029
#define IDC_ALARM_MINUTE_SPIN 15030
#define IDC_ALARM_INDICATOR 15031
#define IDC_SLEEP_MINUTES_SPIN 15032
#define IDC_ALARM_DAYS_HELP 15036
#define IDC_SLEEP_ON 15038
#define IDC_ALARM_SETTINGS 15059
#define IDC_ALARM_TYPE_HELP 15064

// Writes Sleep\<key>Active and Sleep\<key>WakeTime (minutes after midnight).
void WriteAlarmDay(const CString& key, int active, int wakeTime);

class CDlgAlarm : public CDialog {
    DECLARE_DYNAMIC(CDlgAlarm)
public:
    explicit CDlgAlarm(CWnd* parent);
    ~CDlgAlarm() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CListBox m_dayList;
    CSpinCtrlEx m_minutesSpin;
    CColorButton m_indicator;
    CSpinCtrlEx m_minuteSpin;
    CSpinCtrlEx m_hourSpin;
    CComboBox m_wakeUpType;
    BOOL m_letLastSongFinish = FALSE;
    CString m_hourText;
    CString m_minuteText;
    CString m_minutesText;
    BOOL m_sleepTimerOn = FALSE;
    BOOL m_active = FALSE;
    CStringArray m_dayNames;
    BOOL m_scheduleChanged = FALSE;  // read by the frame after IDOK
    // The sleep timer's minutes: those left when it opens, those chosen after IDOK (-1 off).
    short m_sleepMinutes = -1;
    CString m_dayKey;
    CCeCommandBar m_commandBar;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT nType, int cx, int cy);
    void OnDaySelected();
    void OnActiveClicked();
    void OnTimeChanged();
    void OnWakeUpTypeChanged();
    void OnIndicatorTapped();
    void OnMinutesChanged();
    LRESULT OnSpinStep(WPARAM wParam, LPARAM lParam);
    void OnTypeHelp();
    void OnDaysHelp();
    void OnHelp();
    void OnAlarmSettings();

    // The alarm of the selected row (a group's days) written from the fields.
    void EditAlarm();
    void FillDayList();
    void ShowDay(int row);
    // The indicator in the wake-up type's colours.
    void ColourIndicator();
    // The minutes spin's step: 1 below 15 minutes, else 5.
    void SetMinutesAccel(int minutes);

    BOOL m_filling = FALSE;  // the fields are being set from the settings: no edit

    DECLARE_MESSAGE_MAP()
};
