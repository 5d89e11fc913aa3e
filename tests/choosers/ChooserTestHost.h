// ChooserTestHost.h: a chooser host of either flavour over the file system,
// standing in for the player's and the editor's: folders by their
// attributes, ".vpl" and ".m3u" files as playlists, ".mp3" files as what a
// folder plays, sorting by path without regard to case; the messages it
// would show are recorded instead.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "VellAfx.h"
#include "ChooserHost.h"
#include "ChooserTemplates.h"
#include "kernel/Utf.h"

class CChooserTestHost : public CChooserHost {
public:
    explicit CChooserTestHost(ChooserFlavour flavour) : m_flavour(flavour) {
        RegisterChooserTemplates(flavour);
        Set(this);
    }
    ~CChooserTestHost() override { Set(nullptr); }

    ChooserFlavour GetFlavour() const override { return m_flavour; }
    UINT GetBrowseDirTemplate() const override {
        return m_flavour == ChooserEditor ? IDD_BROWSE_DIR_EDITOR : IDD_BROWSE_DIR;
    }
    UINT GetSelectFilesTemplate() const override { return IDD_SELECT_FILES; }

    int ClassifyPath(LPCTSTR path) override {
        const DWORD attributes = GetFileAttributes(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) return CHOOSER_PATH_MISSING;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return CHOOSER_PATH_FOLDER;
        if (m_flavour == ChooserPlayer && (HasExtension(path, u".vpl") || HasExtension(path, u".m3u")))
            return CHOOSER_PATH_PLAYLIST;
        return 0;
    }
    // A folder: its ".mp3" files in the order found; a playlist: its lines
    // that are not comments, in file order.
    int ReadPlaylist(LPCTSTR path, CStringArray& paths, CStringArray& labels) override {
        ++m_reads;
        if (ClassifyPath(path) == CHOOSER_PATH_PLAYLIST) {
            std::string text;
            CFile file;
            if (file.Open(path, CFile::modeRead)) {
                text.resize((size_t)file.GetLength());
                file.Read(text.data(), (UINT)text.size());
            }
            for (size_t start = 0; start < text.size();) {
                size_t end = text.find('\n', start);
                if (end == std::string::npos) end = text.size();
                const std::string line = text.substr(start, end - start);
                if (!line.empty() && line[0] != '#') {
                    paths.Add(CString(line.c_str()));
                    labels.Add(CString(line.c_str()));
                }
                start = end + 1;
            }
            return 2;
        }
        WIN32_FIND_DATA entry;
        HANDLE find = FindFirstFile(CString(path) + u"/*", &entry);
        if (find == INVALID_HANDLE_VALUE) return -1;
        int found = 0;
        do {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && HasExtension(entry.cFileName, u".mp3")) {
                paths.Add(CString(path) + u"/" + entry.cFileName);
                labels.Add(entry.cFileName);
                ++found;
            }
        } while (FindNextFile(find, &entry));
        FindClose(find);
        return found ? CHOOSER_READ_FOLDER_WITH_FILES : -1;
    }
    void ComputeSortOrder(int kind, CStringArray& paths, CStringArray&, CDWordArray& order) override {
        m_sortKinds.push_back(kind);
        std::vector<int> indexes;
        for (int i = 0; i < paths.GetSize(); ++i) indexes.push_back(i);
        std::stable_sort(indexes.begin(), indexes.end(),
                         [&](int a, int b) { return paths[a].CompareNoCase(paths[b]) < 0; });
        for (int i : indexes) order.Add((DWORD)i);
    }
    int GetDefaultSorting() override { return m_defaultSorting; }

    CString GetText(ChooserText text) override {
        switch (text) {
        case ChooserTextBrowseTitle: return u"Select directory or playlist";
        case ChooserTextSelectTitle: return u"Select files";
        case ChooserTextSaveTitle: return u"Enter/select file name";
        case ChooserTextNetwork: return u"Network";
        }
        return CString();
    }
    // The player's bar (IDOK, IDCANCEL) or the editor's (its soft keys).
    BOOL CreateCommandBar(CCeCommandBar& bar, CDialog* dialog) override {
        if (!bar.Create(dialog)) return FALSE;
        const int first = bar.AddStrings(u"OK\0Cancel\0");
        const int ok = m_flavour == ChooserEditor ? 32784 : IDOK;
        const int cancel = m_flavour == ChooserEditor ? 32791 : IDCANCEL;
        TBBUTTON buttons[2] = {{I_IMAGENONE, ok, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, first},
                               {I_IMAGENONE, cancel, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, first + 1}};
        return bar.AddButtons(2, buttons);
    }
    // What the program would show: the player's message 2007 as an error
    // or a warning; the editor's InvalidDirectory, and nothing for a name.
    void ReportBadFolder(CDialog*, ChooserFault fault) override {
        if (m_flavour == ChooserEditor) {
            if (fault == ChooserFaultBrowse) m_messages.push_back("InvalidDirectory");
            return;
        }
        m_messages.push_back(fault == ChooserFaultBrowse ? "2007 Error" : "2007 Warning");
    }
    HBRUSH GetControlColor(CDC*, CWnd*, UINT) override { return nullptr; }

    static BOOL HasExtension(const CString& name, LPCTSTR extension) {
        const int n = (int)std::char_traits<char16_t>::length(extension);
        return name.Right(n).CompareNoCase(extension) == 0;
    }

    ChooserFlavour m_flavour;
    int m_defaultSorting = 0;
    int m_reads = 0;
    std::vector<int> m_sortKinds;
    std::vector<std::string> m_messages;
};
