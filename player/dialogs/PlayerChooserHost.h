// PlayerChooserHost.h: CPlayerChooserHost, the player's side of the folder
// and file choosers: templates 107 and 120, paths classified and folders
// read by the player's list reader (which the player names once it has one)
// and sorted as the player sorts, the player's texts and command bar, and
// IDS_NO_DIRECTORY_ERROR for a folder the chooser cannot take.
#pragma once

#include "ChooserHost.h"
#include "playback/IPlaylistReader.h"

class CPlayerChooserHost : public CChooserHost {
public:
    // Installs the player's host and the choosers' templates (once).
    static void Install();
    // The reader of folders and lists; without one the choosers read nothing.
    // A reader that goes away removes itself (only while it is the one set).
    static void SetPlaylistReader(IPlaylistReader* reader);
    static void RemovePlaylistReader(IPlaylistReader* reader);

    ChooserFlavour GetFlavour() const override { return ChooserPlayer; }
    UINT GetBrowseDirTemplate() const override;
    UINT GetSelectFilesTemplate() const override;
    int ClassifyPath(LPCTSTR path) override;
    int ReadPlaylist(LPCTSTR path, CStringArray& paths, CStringArray& labels) override;
    void ComputeSortOrder(int kind, CStringArray& paths, CStringArray& labels, CDWordArray& order) override;
    int GetDefaultSorting() override;
    CString GetText(ChooserText text) override;
    BOOL CreateCommandBar(CCeCommandBar& bar, CDialog* dialog) override;
    void ReportBadFolder(CDialog* dialog, ChooserFault fault) override;
    HBRUSH GetControlColor(CDC* dc, CWnd* control, UINT kind) override;

private:
    IPlaylistReader* m_reader = nullptr;
};
