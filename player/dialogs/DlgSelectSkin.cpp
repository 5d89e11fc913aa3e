// DlgSelectSkin.cpp: the skin chooser's rows and choice.
#include "dialogs/DlgSelectSkin.h"

#include <algorithm>
#include <vector>

#include "VellPlayerApp.h"
#include "resources/TextIds.h"

// Fills a list with the skin files of one folder and hands back the text of the row picked.
// OnInitDialog gathers and sorts the names, adds the rows before the base dialog starts, and then
// selects the current skin. OnOK and OnCancel both settle m_skinName before the dialog closes, so
// the caller reads it afterwards.
IMPLEMENT_DYNAMIC(CDlgSelectSkin, CDlgSelectList)

CDlgSelectSkin::CDlgSelectSkin(CWnd* parent) : CDlgSelectList(IDS_CHOOSE_SKIN, parent) {}

BOOL CDlgSelectSkin::OnInitDialog() {
    std::vector<CString> names;
    const CString folder = theApp.GetSkinsFolder();
    for (LPCTSTR pattern : {u"/*.vps", u"/*.vpz"}) {
        WIN32_FIND_DATA found;
        HANDLE find = FindFirstFile(folder + pattern, &found);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const CString name(found.cFileName);
            // Both extensions take four characters with their dot, so "Blue.vps" becomes "Blue".
            names.push_back(name.Left(name.GetLength() - 4));
        } while (FindNextFile(find, &found));
        FindClose(find);
    }
    // Descriptions before packages where names are equal.
    std::stable_sort(names.begin(), names.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    AddItem(u"-", 0);
    for (const CString& name : names) AddItem(name, 0);
    const BOOL ok = CDlgSelectList::OnInitDialog();
    // The last row that names the current skin.
    int row = 0;
    // Row 0 is "-", which stays selected when no name matches.
    for (int i = 1; i < m_list.GetCount(); ++i)
        if (m_itemTexts[i].CompareNoCase(theApp.m_skinName) == 0) row = i;
    m_list.SetCurSel(row, FALSE, TRUE);
    return ok;
}

void CDlgSelectSkin::OnOK() {
    const int row = m_list.GetCurSel();
    // Without a selected row the result is empty.
    m_skinName = row >= 0 ? m_itemTexts[row] : CString();
    CDialog::OnOK();
}

void CDlgSelectSkin::OnCancel() {
    m_skinName.Empty();
    CDialog::OnCancel();
}
