// The shell's services a program calls: icons in the task bar whose tap
// posts a message, the image loader, the notifications kept in the
// registry and how they fire, and telephony on the lines a test adds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "gdi/Icons.h"
#include "UiTestSupport.h"
#include "kernel/Utf.h"
#include "registry/Registry.h"

using namespace uitest;
namespace vt = vell::test;

namespace {

// Drives the shell's services through the calls a program makes and checks what comes back. Window
// messages are read from the Recorder after the queue has run. Notifications live under one
// registry key, which outlasts a single call and is shared with child programs, so each test ends
// by deleting it. To see a notification fire, a test has it start "touch" on a path and waits for
// the file, whether a direct look, the sleeping scheduler or a wake-up set it off. Telephony
// events go through the thread's queue into a global list.
class ShellServicesTest : public UiTest {
protected:
    // The tests compare the complete list of handles, so a notification left in the registry would
    // break the next test.
    void TearDown() override {
        RegDeleteKey(HKEY_LOCAL_MACHINE, u"System\\Notifications");
        UiTest::TearDown();
    }
};

constexpr UINT kTrayMessage = WM_USER + 100;

TEST_F(ShellServicesTest, TrayIconTapPostsTheCallbackMessage) {
    HWND owner = MakeTop(u"owner", RECT{0, 60, 480, 580});
    HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
    NOTIFYICONDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = icon;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));  // one icon per window and id
    vt::RunUntilIdle();

    // The icon sits at the right end of the task bar.
    int bar = vell::ScreenInfo().taskBarHeight;
    // The icon's slot is taken to be as wide as the bar is high. With a width of 480 and a bar of
    // 52, the tap lands at x = 480 - 26 = 454, y = 26, the middle of the last slot.
    int width = vell::ScreenInfo().width;
    // Drops what the window received while it was being set up, so that the count below comes from
    // the tap alone.
    Recorder::Get().Clear();
    vt::Tap(width - bar / 2, bar / 2);
    vt::RunUntilIdle();
    auto tray = Recorder::Get().Of(owner, kTrayMessage);
    // One tap gives two callback messages, press and release. wParam carries the icon's uID,
    // lParam the mouse message; the owner never gets the mouse message itself.
    ASSERT_EQ(tray.size(), 2u);
    EXPECT_EQ(tray[0].wParam, 1u);
    EXPECT_EQ(tray[0].lParam, WM_LBUTTONDOWN);
    EXPECT_EQ(tray[1].lParam, WM_LBUTTONUP);
    EXPECT_TRUE(Recorder::Get().Of(owner, WM_LBUTTONDOWN).empty());

    // Beside the icon the task bar is no icon; once deleted, the icon is gone.
    Recorder::Get().Clear();
    // One slot further left: with the same numbers x = 480 - 78 = 402, the middle of the slot from
    // 376 to 428. This tap and the one after the deletion are both covered by the single check for
    // an empty list at the end.
    vt::Tap(width - bar * 3 / 2, bar / 2);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &data));
    vt::Tap(width - bar / 2, bar / 2);
    vt::RunUntilIdle();
    EXPECT_TRUE(Recorder::Get().Of(owner, kTrayMessage).empty());
    DestroyIcon(icon);
}

TEST_F(ShellServicesTest, ImageLoaderReadsGifAndRefusesOtherBytes) {
    std::string dir = vtest::MakeTempSubdir("images");
    std::string gif = dir + "/strip.gif", junk = dir + "/junk.gif";
    ASSERT_EQ(vtest::RunTool({"convert", "-size", "64x15", "xc:#FF0000", gif}), 0);
    // The bytes start with a valid GIF signature, so a loader that looked only at the first few
    // bytes would accept them.
    ASSERT_TRUE(vtest::WriteWholeFile(junk, "GIF89a, or so it says"));
    HBITMAP bitmap = SHLoadImageFile(vell::FromUtf8(gif).c_str());
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 64);
    EXPECT_EQ(info.bmHeight, 15);
    // The loaded bitmap belongs to the caller, who has to delete it.
    DeleteObject(bitmap);
    EXPECT_EQ(SHLoadImageFile(vell::FromUtf8(junk).c_str()), nullptr);
    EXPECT_EQ(SHLoadImageFile(u"/no/such/file.gif"), nullptr);
}

std::vector<HANDLE> AllNotifications() {
    DWORD count = 0;
    // The first call passes no buffer and only learns the count; the second fills a vector of that
    // size. With no notifications the second call is skipped and the result is empty.
    CeGetUserNotificationHandles(nullptr, 0, &count);
    std::vector<HANDLE> handles(count);
    if (count) {
        EXPECT_TRUE(CeGetUserNotificationHandles(handles.data(), count, &count));
    }
    return handles;
}

TEST_F(ShellServicesTest, NotificationsAreKeptFoundAndRemoved) {
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = CNT_EVENT;
    trigger.dwEvent = NOTIFICATION_EVENT_WAKEUP;
    // The trigger's fields are pointers to writable text, so the strings are named locals that
    // must live as long as the trigger is used.
    std::u16string app = u"/programs/VPNotify", args = u"NotifyWakeUp";
    trigger.lpszApplication = app.data();
    trigger.lpszArguments = args.data();
    HANDLE wake = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
    ASSERT_NE(wake, nullptr);

    // The same trigger is reused with another type and arguments; the application stays the one
    // set above.
    trigger.dwType = CNT_TIME;
    trigger.stStartTime.wYear = 2030;
    trigger.stStartTime.wHour = 6;
    std::u16string alarm = u"NotifyAlert", title = u"Alarm";
    trigger.lpszArguments = alarm.data();
    CE_USER_NOTIFICATION user{};
    user.ActionFlags = PUN_SOUND;
    user.pwszDialogTitle = title.data();
    HANDLE timed = CeSetUserNotificationEx(nullptr, &trigger, &user);
    ASSERT_NE(timed, nullptr);
    EXPECT_NE(timed, wake);
    // The list is compared in order: handles come back in the order in which they were set.
    EXPECT_EQ(AllNotifications(), (std::vector<HANDLE>{wake, timed}));

    // A buffer that is too small: the size needed.
    DWORD need = 0;
    // Eight bytes cannot hold the header and its texts. The failed call still writes the size to
    // need, which then sizes the real buffer.
    EXPECT_FALSE(CeGetUserNotification(timed, 8, &need, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> buffer(need);
    ASSERT_TRUE(CeGetUserNotification(timed, need, &need, buffer.data()));
    // info points into buffer, so the buffer must outlive every check made through it.
    auto* info = reinterpret_cast<CE_NOTIFICATION_INFO_HEADER*>(buffer.data());
    EXPECT_EQ(info->hNotification, timed);
    ASSERT_NE(info->pcent, nullptr);
    EXPECT_EQ(info->pcent->dwType, (DWORD)CNT_TIME);
    EXPECT_EQ(info->pcent->stStartTime.wHour, 6);
    EXPECT_EQ(std::u16string(info->pcent->lpszApplication), app);
    EXPECT_EQ(std::u16string(info->pcent->lpszArguments), alarm);
    ASSERT_NE(info->pceun, nullptr);
    EXPECT_EQ(info->pceun->ActionFlags, (DWORD)PUN_SOUND);
    EXPECT_EQ(std::u16string(info->pceun->pwszDialogTitle), title);

    // Replacing keeps the handle; no application, no notification.
    trigger.lpszArguments = args.data();
    EXPECT_EQ(CeSetUserNotificationEx(timed, &trigger, nullptr), timed);
    trigger.lpszApplication = nullptr;
    EXPECT_EQ(CeSetUserNotificationEx(nullptr, &trigger, nullptr), nullptr);

    // Clearing works once per handle: the second try fails, and the other notification stays
    // listed.
    EXPECT_TRUE(CeClearUserNotification(wake));
    EXPECT_FALSE(CeClearUserNotification(wake));
    EXPECT_EQ(AllNotifications(), std::vector<HANDLE>{timed});
    EXPECT_FALSE(CeGetUserNotification(wake, sizeof buffer, &need, buffer.data()));
}

// Another program of the user sees the same notifications.
VELL_TEST_CHILD(add_notification) {
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = CNT_EVENT;
    std::u16string app = vell::FromUtf8(args.at(0));
    trigger.lpszApplication = app.data();
    // The result becomes the exit status that the parent test compares: 0 when the notification
    // was set, 1 when it was refused.
    return CeSetUserNotificationEx(nullptr, &trigger, nullptr) ? 0 : 1;
}

TEST_F(ShellServicesTest, NotificationsAreSharedBetweenPrograms) {
    EXPECT_EQ(vtest::RunChild("add_notification", {"/a"}), 0);
    EXPECT_EQ(vtest::RunChild("add_notification", {"/b"}), 0);
    // Both children have ended by now, so the notifications outlive the programs that set them.
    // The handles must differ although two separate processes obtained them.
    auto handles = AllNotifications();
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_NE(handles[0], handles[1]);
}

// A notification that starts "touch" with a path: the file shows it fired.
HANDLE TouchNotification(DWORD type, DWORD event, const SYSTEMTIME& start, const std::string& path) {
    CE_NOTIFICATION_TRIGGER trigger{};
    trigger.dwSize = sizeof trigger;
    trigger.dwType = type;
    trigger.dwEvent = event;
    std::u16string app = u"touch", args = vell::FromUtf8(path);
    trigger.lpszApplication = app.data();
    trigger.lpszArguments = args.data();
    trigger.stStartTime = trigger.stEndTime = start;
    return CeSetUserNotificationEx(nullptr, &trigger, nullptr);
}

// Waits until the started program has made the file.
bool WaitForFile(const std::string& path) {
    // The program is started separately and may make the file only after the firing call has
    // returned, so the folder is watched until the path exists.
    return vtest::WaitInFolder(std::filesystem::path(path).parent_path().string(),
                               [&] { return access(path.c_str(), F_OK) == 0; });
}

TEST_F(ShellServicesTest, TimeNotificationsFireOnceWhenDue) {
    std::string dir = vtest::MakeTempSubdir("fired");
    SYSTEMTIME now{};
    GetLocalTime(&now);
    SYSTEMTIME past = now, future = now;
    // A whole year either way keeps the test's own running time from deciding what is due.
    past.wYear -= 1;
    future.wYear += 1;
    HANDLE due = TouchNotification(CNT_TIME, 0, past, dir + "/due");
    HANDLE later = TouchNotification(CNT_TIME, 0, future, dir + "/later");
    // Given a start time in the past on purpose: an event notification must not fire because of
    // its time.
    HANDLE wake = TouchNotification(CNT_EVENT, NOTIFICATION_EVENT_WAKEUP, past, dir + "/wake");
    ASSERT_TRUE(due && later && wake);
    // The result is the number fired: one of the three.
    EXPECT_EQ(vell::FireDueNotifications(), 1);
    EXPECT_TRUE(WaitForFile(dir + "/due"));
    // It fired and is gone; the others wait for their time or event.
    EXPECT_EQ(AllNotifications(), (std::vector<HANDLE>{later, wake}));
    EXPECT_EQ(vell::FireDueNotifications(), 0);
    EXPECT_NE(access((dir + "/later").c_str(), F_OK), 0);
}

TEST_F(ShellServicesTest, ALookSeesTheNotificationsSetSinceTheLastOne) {
    // The scheduler keeps what it read between looks: a change must reach it.
    std::string dir = vtest::MakeTempSubdir("later-set");
    SYSTEMTIME past{};
    GetLocalTime(&past);
    past.wYear -= 1;
    // This look reads an empty store. If the scheduler went on trusting what it kept from here,
    // the next look would return 0 instead of 1.
    EXPECT_EQ(vell::FireDueNotifications(), 0);
    ASSERT_NE(TouchNotification(CNT_TIME, 0, past, dir + "/due"), nullptr);
    EXPECT_EQ(vell::FireDueNotifications(), 1);
    EXPECT_TRUE(WaitForFile(dir + "/due"));
    EXPECT_EQ(vell::FireDueNotifications(), 0);
}

// The scheduler sleeps while nothing is due; a notification set meanwhile
// (here by this program, as another program would) wakes it, and one due
// shortly after fires when its time comes.
TEST_F(ShellServicesTest, TheSleepingSchedulerFiresWhatIsSetMeanwhile) {
    std::string dir = vtest::MakeTempSubdir("scheduled");
    // Started before anything is set, so the first notification has to reach a scheduler that is
    // already running.
    vell::StartNotificationScheduler();
    SYSTEMTIME past{}, soon{};
    GetLocalTime(&past);
    past.wYear -= 1;
    ASSERT_NE(TouchNotification(CNT_TIME, 0, past, dir + "/due"), nullptr);
    EXPECT_TRUE(WaitForFile(dir + "/due"));
    FILETIME at{};
    GetLocalTime(&soon);
    SystemTimeToFileTime(&soon, &at);
    // The time is taken through FILETIME because adding to wSecond would not carry: 23:59:59 plus
    // two seconds must become 00:00:01 of the next day. FILETIME counts units of 100 ns,
    // 10,000,000 to the second, so 20,000,000 are added to the joined 64-bit value.
    ULARGE_INTEGER t{{at.dwLowDateTime, at.dwHighDateTime}};
    t.QuadPart += 2 * 10000000ull;  // two seconds on
    at = {t.LowPart, t.HighPart};
    FileTimeToSystemTime(&at, &soon);
    ASSERT_NE(TouchNotification(CNT_TIME, 0, soon, dir + "/soon"), nullptr);
    EXPECT_TRUE(WaitForFile(dir + "/soon"));
    // Stopped before the list is read; both notifications were timed ones, so having fired they
    // are gone.
    vell::StopNotificationScheduler();
    EXPECT_TRUE(AllNotifications().empty());
}

TEST_F(ShellServicesTest, WakingFromThePowerKeyFiresTheWakeUpNotifications) {
    std::string dir = vtest::MakeTempSubdir("woke");
    // An event notification needs no start time, so an empty one is passed.
    HANDLE wake = TouchNotification(CNT_EVENT, NOTIFICATION_EVENT_WAKEUP, SYSTEMTIME{}, dir + "/wake");
    ASSERT_NE(wake, nullptr);
    keybd_event(VK_OFF, 0, 0, 0);
    keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_FALSE(vell::ScreenInfo().powerOn);
    // With the power off, a press of Return is what turns it on again and fires the notification.
    vt::KeyPress(VK_RETURN);
    EXPECT_TRUE(vell::ScreenInfo().powerOn);
    EXPECT_TRUE(WaitForFile(dir + "/wake"));
    // Event notifications stay for the next wake-up.
    EXPECT_EQ(AllNotifications(), std::vector<HANDLE>{wake});
}

// Keeps the first four arguments of the line callback; the last two are dropped.
struct LineEventSeen {
    DWORD call, message, instance, state;
};
// Global because the callback is a plain function with no place for a test's own state; a test
// clears it before counting.
std::vector<LineEventSeen> g_lineEvents;
void CALLBACK RecordLineEvent(DWORD call, DWORD message, DWORD instance, DWORD state, DWORD, DWORD) {
    g_lineEvents.push_back({call, message, instance, state});
}

TEST_F(ShellServicesTest, TelephonyReportsTheCallsOfTheLinesATestAdds) {
    // Lines are shared state, so the test starts by removing them to make the first count 0.
    vt::RemovePhoneLines();
    HLINEAPP app = 0;
    // Starts at 99 so that a 0 afterwards proves the call wrote it.
    DWORD devices = 99;
    ASSERT_EQ(lineInitialize(&app, nullptr, RecordLineEvent, u"test", &devices), 0);
    EXPECT_EQ(devices, 0u);
    DWORD version = 0;
    EXPECT_EQ(lineNegotiateAPIVersion(app, 0, 0x10000, 0x20000, &version, nullptr), LONG(LINEERR_BADDEVICEID));
    EXPECT_EQ(lineShutdown(app), 0);

    DWORD device = vt::AddPhoneLine();
    ASSERT_EQ(lineInitialize(&app, nullptr, RecordLineEvent, u"test", &devices), 0);
    EXPECT_EQ(devices, 1u);
    // The range asked for, 0x30000 to 0x40000, lies wholly above what is supported. The next call
    // asks for 0x10000 to 0x20000 and gets the upper end.
    EXPECT_EQ(lineNegotiateAPIVersion(app, device, 0x30000, 0x40000, &version, nullptr),
              LONG(LINEERR_INCOMPATIBLEAPIVERSION));
    ASSERT_EQ(lineNegotiateAPIVersion(app, device, 0x10000, 0x20000, &version, nullptr), 0);
    EXPECT_EQ(version, 0x20000u);
    HLINE line = 0;
    // 1234 is the callback instance, which comes back with each event of this line.
    ASSERT_EQ(lineOpen(app, device, &line, version, 0, 1234, 6, LINEMEDIAMODE_INTERACTIVEVOICE, nullptr), 0);

    vt::SetPhoneSignal(device, 0x8000);
    LINEDEVSTATUS status{};
    status.dwTotalSize = sizeof status;
    ASSERT_EQ(lineGetLineDevStatus(line, &status), 0);
    EXPECT_EQ(status.dwSignalLevel, 0x8000u);

    // The callback comes through this thread's queue, not inside the test's call.
    g_lineEvents.clear();
    // The call's media mode is not the one the line was opened for, yet the call is reported. The
    // handle 42 is the test's own choice, which is why 43 is unknown below.
    vt::SetCallState(device, 42, LINECALLSTATE_OFFERING, LINEMEDIAMODE_DATAMODEM);
    EXPECT_TRUE(g_lineEvents.empty());
    vt::RunUntilIdle();
    ASSERT_EQ(g_lineEvents.size(), 1u);
    EXPECT_EQ(g_lineEvents[0].call, 42u);
    EXPECT_EQ(g_lineEvents[0].message, DWORD(LINE_CALLSTATE));
    EXPECT_EQ(g_lineEvents[0].instance, 1234u);
    EXPECT_EQ(g_lineEvents[0].state, DWORD(LINECALLSTATE_OFFERING));
    LINECALLINFO info{};
    info.dwTotalSize = sizeof info;
    ASSERT_EQ(lineGetCallInfo(42, &info), 0);
    EXPECT_EQ(info.dwMediaMode, DWORD(LINEMEDIAMODE_DATAMODEM));
    EXPECT_EQ(lineGetCallInfo(43, &info), LONG(LINEERR_INVALCALLHANDLE));

    // A closed line hears nothing more.
    EXPECT_EQ(lineClose(line), 0);
    EXPECT_EQ(lineClose(line), LONG(LINEERR_INVALLINEHANDLE));
    // A change of state after the close must leave the count at 1, even once the queue has run.
    vt::SetCallState(device, 42, LINECALLSTATE_IDLE, LINEMEDIAMODE_DATAMODEM);
    vt::RunUntilIdle();
    EXPECT_EQ(g_lineEvents.size(), 1u);
    EXPECT_EQ(lineShutdown(app), 0);
    vt::RemovePhoneLines();
}

}  // namespace
