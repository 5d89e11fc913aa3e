// VellPlayerApp.cpp: the application object: start-up, the notifier copy
// and the wake-up notification, the application's messages, and its
// services (program files, paths, what a path is).
#include "VellPlayerApp.h"

#include "afx/SingleDocTemplate.h"
#include "skincontrols/ToolkitResources.h"
#include "kernel/Files.h"
#include "kernel/Module.h"
#include "kernel/SystemInfo.h"
#include "OwnNotifications.h"
#include "PlayerCommandLine.h"
#include "PlayerGlobals.h"
#include "PlayerMessages.h"
#include "ProfileSection.h"
#include "VellPlayerDoc.h"
#include "dialogs/DlgAbout.h"
#include "dialogs/PlayerChooserHost.h"
#include "frame/MainFrame.h"
#include "playback/EffectPreset.h"
#include "playback/ErrorList.h"
#include "resources/PlayerResources.h"
#include "resources/PlayerStrings.h"
#include "resources/TextIds.h"
#include "skin/ImageBinding.h"
#include "text/Translate.h"
#include "user/WinNotify.h"
#include "user/WinShell.h"

IMPLEMENT_DYNAMIC(CVellPlayerApp, CSkinApp)

CVellPlayerApp theApp;

BEGIN_MESSAGE_MAP(CVellPlayerApp, CSkinApp)
    ON_COMMAND(ID_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

BOOL EndsWithNoCase(const CString& text, LPCTSTR ending) {
    int n = (int)CString(ending).GetLength();
    return text.GetLength() >= n && text.Right(n).CompareNoCase(ending) == 0;
}

CVellPlayerApp::CVellPlayerApp() : CSkinApp(u"VellPlayer") {}

CVellPlayerApp::~CVellPlayerApp() { ReleaseApplication(); }

int CVellPlayerApp::ExitInstance() {
    const int code = CSkinApp::ExitInstance();
    // The loop ended by a quit message (the end of the session) with the
    // frame still there: it closes as Exit without question closes it.
    if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd)) {
        g_exiting = 1;
        m_pMainWnd->SendMessage(WM_CLOSE);
    }
    return code;
}

void CVellPlayerApp::ReleaseApplication() {
    if (m_commandBarImage) {
        DeleteObject(m_commandBarImage);
        m_commandBarImage = nullptr;
    }
    if (m_notificationsArmed) {
        if (DeleteOwnNotification(m_wakeUpNotification)) WriteProfileInt(u"Notifications", u"WakeUpState", 2);
        m_wakeUpNotification = nullptr;
        BYTE wakeUpType = BYTE(GetProfileInt(u"Sleep", u"WakeUpType", 0));
        // The alarm clock keeps the handle of the alarm it registered here.
        HANDLE alarm = (HANDLE)(uintptr_t)GetProfileInt(u"Notifications", u"AlarmNotificationHandle", 0);
        if (alarm && wakeUpType != 2 && DeleteOwnNotification(alarm))
            WriteProfileInt(u"Notifications", u"AlarmClockState", 2);
        ClearOwnNotifications();
        m_notificationsArmed = 0;
    }
    FreeSkinImages(FALSE);
    DeletePresets();
    m_presetNames.RemoveAll();
    UnbindImageLibrary();
}

void CVellPlayerApp::OnSkinPictureRefused(LPCTSTR path, LPCTSTR reason) {
    CString error;
    error.Format(Translate(IDS_SKIN_PICTURE_NOT_USED), path, reason);
    AddError(error);
}

BOOL CVellPlayerApp::InitInstance() {
    RegisterPlayerStrings();
    RegisterPlayerResources();
    RegisterToolkitResources();  // the list dialog and the message box
    CPlayerChooserHost::Install();
    // Every setting lives under HKEY_CURRENT_USER\Software\Vell\VellPlayer\<section>.
    SetRegistryKey(u"Vell");

    // The command line: "NotifyAlert" is an alarm start; any other Notify
    // text is meant for a running player, so without one there is nothing to do.
    // Each argument is an item; the first is the one the start opens.
    CPlayerCommandLine cmdInfo;
    ParseCommandLine(cmdInfo);
    BOOL alarmStart = FALSE;
    CString commandFile = cmdInfo.m_strFileName;
    if (commandFile.Left(6) == u"Notify") {
        if (commandFile != u"NotifyAlert") {
            m_notifyWithoutPlayer = TRUE;
            return FALSE;
        }
        alarmStart = TRUE;
        commandFile.Empty();
    }

    // The document template makes the document and the frame.
    AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CVellPlayerDoc), RUNTIME_CLASS(CMainFrame), nullptr));
    cmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
    if (!ProcessShellCommand(cmdInfo)) return FALSE;
    CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, m_pMainWnd);
    if (!frame) return FALSE;
    // An alarm start: the start plays no list, and the alarm rings once it has run.
    frame->Alarm().SetAlarmPlayback(alarmStart);

    // Notifications of an earlier run go.
    ClearErrors();
    m_notificationsArmed = 1;
    ClearOwnNotifications();

    // The notifier program and the wake-up notification.
    CopyNotifier();
    frame->Alarm().SetNotifierPath(m_notifyAppPath);
    RegisterWakeUpNotification();

    // What the command line names: a skin to load, or an item to open.
    CString item;
    if (!commandFile.IsEmpty()) {
        CString ending = commandFile.Right(4);
        ending.MakeLower();
        if (ending == u".vps" || ending == u".vpz") {
            CString name = commandFile.Left(commandFile.GetLength() - 4);
            int slash = name.ReverseFind(u'/');
            m_skinToLoad = slash >= 0 ? name.Mid(slash + 1) : name;
        } else {
            item = commandFile;
        }
    }
    // The further items: the start-up opens them with the first (OnAutoStart).
    std::vector<CString> more;
    if (cmdInfo.m_items.size() > 1) more.assign(cmdInfo.m_items.begin() + 1, cmdInfo.m_items.end());
    frame->SetCommandLine(item, std::move(more));

    // The user's language.
    LoadPlayerLanguage();

    // The command bars' pictures.
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionEx(&version) && version.dwMajorVersion < 5) {
        HDC screen = ::GetDC(nullptr);
        int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        BOOL small = dpi < 192;
        m_commandBarImage = SHLoadImageFile(GetProgramFilePath(small ? u"tb_qvga.gif" : u"tb_vga.gif"));
        m_commandBarImageSize = small ? MAKELONG(16, 15) : MAKELONG(32, 32);
    }

    // The frame's own start-up; then it shows.
    frame->InitFrame();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    frame->SetForegroundWindow();
    return TRUE;
}

void CVellPlayerApp::CopyNotifier() {
    CString source = GetProgramFilePath(u"VPNotify.exe");
    CString folder = GetWindowsFolder() + u"/VellPlayer";
    CString target = folder + u"/VPNotify";
    WIN32_FILE_ATTRIBUTE_DATA from{}, to{};
    if (GetFileAttributesEx(source, GetFileExInfoStandard, &from)) {
        BOOL same = GetFileAttributesEx(target, GetFileExInfoStandard, &to) &&
                    CompareFileTime(&from.ftLastWriteTime, &to.ftLastWriteTime) == 0 &&
                    from.nFileSizeHigh == to.nFileSizeHigh && from.nFileSizeLow == to.nFileSizeLow;
        if (!same) {
            CreateDirectory(folder, nullptr);
            // CopyFile keeps the source's last write time, which the next start compares.
            if (!CopyFile(source, target, FALSE)) {
                CString text;
                text.Format(Translate(IDS_FILE_ERROR), (LPCTSTR)target);
                AddError(text);
            }
        }
    }
    m_notifyAppPath = GetFileAttributes(target) != INVALID_FILE_ATTRIBUTES ? target : source;
    // The notifier starts the player from here when it finds none running.
    WCHAR self[MAX_PATH + 1] = {};
    GetModuleFileName(nullptr, self, MAX_PATH);
    WriteProfileString(u"Notifications", u"PlayerPath", self);
}

void CVellPlayerApp::LoadPlayerLanguage() {
    CStringArray refused;
    LoadLanguage(&refused);
    for (int i = 0; i < refused.GetSize(); ++i) {
        CString text;
        text.Format(Translate(IDS_LANGUAGE_TEXT_REFUSED), (LPCTSTR)GetLanguageCode(), (LPCTSTR)refused[i]);
        AddError(text);
    }
}

void CVellPlayerApp::RegisterWakeUpNotification() {
    WriteProfileInt(u"Notifications", u"WakeUpState", 0);
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = CNT_EVENT;
    trigger.dwEvent = NOTIFICATION_EVENT_WAKEUP;
    CString application = m_notifyAppPath;
    CString arguments = u"NotifyWakeUp";
    trigger.lpszApplication = application.GetBuffer();
    trigger.lpszArguments = arguments.GetBuffer();
    m_wakeUpNotification = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    application.ReleaseBuffer();
    arguments.ReleaseBuffer();
    WriteProfileInt(u"Notifications", u"WakeUpState", 1);
}

BOOL CVellPlayerApp::PreTranslateMessage(MSG* pMsg) {
    if (m_pFrame && !m_pFrame->IsBusy()) {
        if (pMsg->message == WM_LBUTTONDOWN) m_pFrame->KillScreenTimer();
        else if (pMsg->message == WM_LBUTTONUP) m_pFrame->RestartScreenTimer();
    }
    return CSkinApp::PreTranslateMessage(pMsg);
}

BOOL CVellPlayerApp::IsIdleMessage(MSG* pMsg) {
    if (pMsg->message == WM_PLAYER_QUIET) return FALSE;
    return CSkinApp::IsIdleMessage(pMsg);
}

void CVellPlayerApp::OnAppAbout() {
    CDlgAbout dialog;
    dialog.DoModal();
}

CString CVellPlayerApp::GetProgramFilePath(LPCTSTR name) {
    CString file = name ? name : u"";
    if (EndsWithNoCase(file, u".exe")) file = file.Left(file.GetLength() - 4);
    return CString(vell::ProgramDir().c_str()) + u"/" + file;
}

CString CVellPlayerApp::ProfileSectionKey(LPCTSTR section) const { return ::ProfileSectionKey(*this, section); }

CString CVellPlayerApp::GetModulePath(LPCTSTR extension) {
    WCHAR path[MAX_PATH + 1] = {};
    GetModuleFileName(nullptr, path, MAX_PATH);
    CString module = path;
    int slash = module.ReverseFind(u'/');
    int dot = module.ReverseFind(u'.');
    if (dot > slash) module = module.Left(dot);
    // Programs carry no ".exe" here (GetProgramFilePath drops it as well).
    if (CString(extension).CompareNoCase(u"exe") == 0) return module;
    return module + u"." + extension;
}

PathKind CVellPlayerApp::ClassifyPath(LPCTSTR path, int mode) const {
    return ::ClassifyPath(path, mode, m_pluginExtensions);
}
