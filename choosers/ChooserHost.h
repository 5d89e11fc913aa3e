// ChooserHost.h: CChooserHost, all that the folder and file choosers
// (CDlgBrowseDir, CDlgSelectFiles) know of the program that runs them.
//
// The choosers live once and serve two programs: the player and the
// settings editor. Each program installs its host once at start-up
// (CChooserHost::Set); the host tells the flavour (which of the two
// programs' rules apply), the templates, what a path is, how a folder or
// playlist is read and sorted, the texts, the command bar, the message for a
// bad folder and the colours.
#pragma once

#include "VellAfx.h"
#include "afx/CeCommandBar.h"

// Which program's rules the choosers follow.
enum ChooserFlavour {
    ChooserPlayer,  // the player's: titles, playlists, 2007 messages, 188-pixel minimum height
    ChooserEditor,  // the settings editor's: no title, extension filter, its own bar and message
};

// The texts the choosers show.
enum ChooserText {
    ChooserTextBrowseTitle,  // "Select directory or playlist"
    ChooserTextSelectTitle,  // "Select files"
    ChooserTextSaveTitle,    // "Enter/select file name"
    ChooserTextNetwork,      // the tree's node of recently used paths
};

// Where a chooser met a folder it cannot take.
enum ChooserFault {
    ChooserFaultBrowse,    // the folder chooser's OK: neither a folder nor an allowed playlist
    ChooserFaultSaveName,  // the file chooser's OK in save mode: the folder is no folder
};

// What ClassifyPath answers (the player's path kinds).
#define CHOOSER_PATH_MISSING (-1)
#define CHOOSER_PATH_FOLDER 1
#define CHOOSER_PATH_PLAYLIST 3

// What ReadPlaylist answers for a folder that held playable files: its rows
// are listed in the order of the default sorting.
#define CHOOSER_READ_FOLDER_WITH_FILES 1

class CChooserHost {
public:
    virtual ~CChooserHost();

    // The host of the running program; null before one is set.
    static CChooserHost* Get();
    // Installs the program's host (not owned; null removes it).
    static void Set(CChooserHost* host);

    virtual ChooserFlavour GetFlavour() const = 0;
    // The templates of the program's resources.
    virtual UINT GetBrowseDirTemplate() const = 0;
    virtual UINT GetSelectFilesTemplate() const = 0;

    // What the path names: CHOOSER_PATH_MISSING, 0 (nothing the chooser
    // takes), CHOOSER_PATH_FOLDER, CHOOSER_PATH_PLAYLIST or another kind of
    // the program's.
    virtual int ClassifyPath(LPCTSTR path) = 0;
    // Appends a folder's playable files or a playlist's entries (paths and
    // labels) and answers as the player's reader does:
    // CHOOSER_READ_FOLDER_WITH_FILES for a folder that held some.
    virtual int ReadPlaylist(LPCTSTR path, CStringArray& paths, CStringArray& labels) = 0;
    // The indexes of paths in the order of sort kind `kind` (0: by path, ascending).
    virtual void ComputeSortOrder(int kind, CStringArray& paths, CStringArray& labels, CDWordArray& order) = 0;
    // The sort kind of folders the user chose (the player's DefaultSorting).
    virtual int GetDefaultSorting() = 0;

    virtual CString GetText(ChooserText text) = 0;
    // Makes the dialog's command bar with its OK and Cancel keys.
    virtual BOOL CreateCommandBar(CCeCommandBar& bar, CDialog* dialog) = 0;
    // Tells the user of a folder the chooser cannot take.
    virtual void ReportBadFolder(CDialog* dialog, ChooserFault fault) = 0;
    // The colours of a control (WM_CTLCOLOR); null leaves the dialog's default.
    virtual HBRUSH GetControlColor(CDC* dc, CWnd* control, UINT kind) = 0;

private:
    static CChooserHost* s_host;
};
