// FrameRemoteHost.cpp: CFrameRemoteHost, the frame as the host of the remote
// core's media-player objects (remote/IRemoteHost.h).
#include "frame/MainFrame.h"
#include "remote/IRemoteHost.h"
#include "VellPlayerApp.h"

namespace {

class CFrameRemoteHost final : public IRemoteHost {
public:
    CMainFrame* frame = nullptr;

    CPlayback& Playback() override { return frame->m_playback; }
    int ListCount() const override { return frame->m_list.GetCount(); }
    int SelectedRow() const override { return frame->m_list.GetCurSel(); }
    CString ListPath() const override { return frame->m_listPath; }
    void SelectPlayingRow() override { frame->SelectRowSilently(frame->m_currentEntry); }
    CString TrackTitle() override { return frame->Label(LabelTrackTitle).GetText(); }
    int VolumePosition() override { return frame->VolumeSlider().GetPos(); }
    void SetVolumePosition(int position) override { frame->VolumeSlider().SetPos(position); }
    BYTE RepeatMode() const override { return frame->m_repeatMode; }
    BYTE ShuffleMode() const override { return frame->m_shuffleMode; }
    void RunCommand(UINT id) override { frame->SendMessage(WM_COMMAND, id); }
};

}  // namespace

namespace wmp {

IRemoteHost* Host() {
    CMainFrame* frame = theApp.m_pFrame;
    if (!frame || !frame->m_hWnd) return nullptr;
    // The objects are called on any thread: each has its own view of the frame.
    thread_local CFrameRemoteHost host;
    host.frame = frame;
    return &host;
}

}  // namespace wmp
