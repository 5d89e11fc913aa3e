// PlayerCommandLine.h: the player's command line as items: every argument
// but an empty one is one item (a file, folder, playlist, stream, skin or Notify text), in order,
// as the class library's parser splits it (flags are left out), and the one
// text in which a second start or the notifier hands its items to the
// running player.
//
// A path is made absolute against the current folder of the process that
// read it from its command line: the running player's folder is another.
// URLs and Notify texts stay as they are.
//
// The hand-over text: one item is sent as it stands (what a peer that hands
// over one path sends, blanks and all); several are sent as a command line
// of quoted arguments. A text that begins with a double quote is read as
// such a command line, any other as one item.
#pragma once

#include <vector>

#include "afx/CommandLineInfo.h"
#include "kernel/CString.h"

class CPlayerCommandLine : public CCommandLineInfo {
public:
    // Every plain parameter becomes an item (absolute); the first is also
    // m_strFileName, as the class library keeps it.
    void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) override;

    std::vector<CString> m_items;

    // A path of a command line made absolute against the current folder;
    // a URL ("scheme://..."), a Notify text or an empty text as it is.
    static CString AbsoluteItem(const CString& item);
    // The hand-over text of items ("" for none).
    static CString HandOverText(const std::vector<CString>& items);
    // The items of a hand-over text.
    static std::vector<CString> ItemsOf(const CString& text);
};
