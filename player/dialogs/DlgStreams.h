// DlgStreams.h: the streams manager over the caller's names and addresses.
// It edits copies; OK checks every stream, writes streams.data and hands
// the lists back to the caller. A new stream starts from the address that
// plays, when a stream plays (nowPlaying may be null); otherwise its name
// and address are examples, which a tap selects for typing over.
#pragma once

#include "skincontrols/MenuEdit.h"
#include "dialogs/ListEditorDialog.h"
#include "kernel/Collections.h"
#include "playback/INowPlaying.h"

class CDlgStreams : public CListEditorDialog {
    DECLARE_DYNAMIC(CDlgStreams)
public:
    CDlgStreams(CStringArray* names, CStringArray* urls, const INowPlaying* nowPlaying, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // An address OK accepts: "http://" (in small letters) without white
    // space or control characters, which would break its line in the file.
    static BOOL IsValidUrl(const CString& url);

    CMenuEdit m_name;
    CMenuEdit m_url;
    CColorButton m_add;
    CColorButton m_remove;
    CStringArray* m_names;  // the caller's
    CStringArray* m_urls;
    CStringArray m_workNames;
    CStringArray m_workUrls;
    const INowPlaying* m_nowPlaying;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateControls();
    void OnSelChange() { UpdateControls(); }
    void OnNameChange();
    void OnUrlChange();
    void OnAdd();
    void OnRemove();
    void OnUp() { MoveSelected(-1); }
    void OnDown() { MoveSelected(1); }
    void MoveSelected(int by);
    void OnHelp();
    void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
