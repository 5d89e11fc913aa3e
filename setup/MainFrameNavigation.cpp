// MainFrameNavigation.cpp: the page list's refill, the way between pages
// (Sub and Link entries, the Back row, the Back key and its history, the
// sub-page menu) and the opening of an entry.
#include "EditorMessage.h"
#include "MainFrame.h"
#include "SetupApp.h"
#include "SetupLanguage.h"
#include "SetupResources.h"

// Every section is followed by a bar, the last one too, as in Main|Display|, and an empty path
// gives an empty string. BuildSubListMenu extends its paths in the same form, so SplitPath can
// read both.
CString CMainFrame::JoinPath(const CStringArray& path) {
    CString joined;
    for (int i = 0; i < path.GetSize(); ++i) joined += path[i] + u"|";
    return joined;
}

void CMainFrame::SplitPath(const CString& joined, CStringArray& path) {
    path.RemoveAll();
    // The bar at the end adds no empty section. Main|Display| has 13 characters with bars at 4 and
    // 12, so start goes 0, 5, 13 and the loop ends after two sections.
    for (int start = 0; start < joined.GetLength();) {
        int bar = joined.Find(u'|', start);
        if (bar < 0) bar = joined.GetLength();
        path.Add(joined.Mid(start, bar - start));
        start = bar + 1;
    }
}

void CMainFrame::FillList() {
    CSetupApp& app = App();
    // The section is loaded again on each refill, so the indexes stored with the rows below belong
    // to the entries now in m_entries.
    m_entries.LoadSection(app.m_descriptionPath, m_currentSection);
    const vsetup::LanguageTexts& t = vsetup::Texts();
    m_instructionButton.SetText(m_entries.m_instructions.IsEmpty() ? t.instructions
                                                                   : vsetup::TranslateText(m_entries.m_instructions));
    m_pageList.ResetContent();
    const CSetupDesign& d = app.m_design;
    // A page without parents has no Back row. Its item data is -1 cast to DWORD, which OnSelChange
    // casts back to int and tells apart from an entry index.
    if (m_parentPath.GetSize() > 0)
        m_pageList.AddString(vsetup::TranslateText(t.backEntry), vsetup::TranslateText(t.backDescription),
                             (DWORD)-1, d.m_listBackBackColor, FALSE);
    int rememberedRow = -1, count = 0;
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        if (!m_entries.IsEntryVisible(i, app.m_store)) continue;
        ++count;
        // The row carries its entry index, because hidden entries and the Back row shift the rows:
        // with a Back row and entries 0 and 1 hidden, entry 2 sits in row 1. The colours alternate
        // by count, so hidden entries do not disturb the stripes.
        const int row = m_pageList.AddString(vsetup::TranslateText(m_entries.m_label[i]),
                                             vsetup::TranslateText(m_entries.GetDisplayText(i, app)), (DWORD)i,
                                             count % 2 ? d.m_listEntry2BackColor : d.m_listEntry1BackColor, FALSE);
        if (i == m_rememberedEntry) rememberedRow = row;
    }
    // The position can be restored once the rows exist. After GoTo it is 0, so a new page opens at
    // its top; after an edit the list stays where it was.
    m_pageList.SetTopIndex(m_rememberedTop, FALSE);
    if (rememberedRow >= 0) m_pageList.SetCurSel(rememberedRow, TRUE, FALSE);
    m_pageList.InvalidateImage();
    RECT r;
    m_pageList.GetRect(&r);
    InvalidateRect(&r, FALSE);
    // Lowers the on-screen keyboard, which an entry dialog may have left up.
    SHSipPreference(m_hWnd, SIP_DOWN);
}

// Must run before GoTo, since it records the page being left. The two arrays are parallel and are
// trimmed together, the oldest page first.
void CMainFrame::PushHistory() {
    m_historySections.Add(m_currentSection);
    m_historyPaths.Add(JoinPath(m_parentPath));
    if (m_historySections.GetSize() > SETUP_HISTORY_SIZE) m_historySections.RemoveAt(0);
    if (m_historyPaths.GetSize() > SETUP_HISTORY_SIZE) m_historyPaths.RemoveAt(0);
    UpdateBack();
}

void CMainFrame::GoTo(const CString& section, const CStringArray& parentPath) {
    m_currentSection = section;
    m_parentPath.Copy(parentPath);
    m_rememberedTop = 0;
    m_rememberedEntry = -1;
    // Until the posted command runs, m_entries and the rows still belong to the previous page
    // although m_currentSection already names the new one.
    PostMessage(WM_COMMAND, ID_SETUP_FILLLIST);
}

void CMainFrame::OnBack() {
    if (m_historySections.IsEmpty()) return;
    const int last = m_historySections.GetSize() - 1;
    // Section and path are copied out before their slots are removed. The page being left is not
    // pushed, so repeated Back keys walk steadily towards older pages.
    const CString section = m_historySections[last];
    CStringArray path;
    SplitPath(m_historyPaths[last], path);
    m_historySections.RemoveAt(last);
    m_historyPaths.RemoveAt(last);
    UpdateBack();
    GoTo(section, path);
}

void CMainFrame::OnSelChange() {
    const int row = m_pageList.GetCurSel();
    if (row < 0) return;
    m_rememberedTop = m_pageList.GetTopIndex();
    const int entry = (int)m_pageList.GetItemData(row);
    m_rememberedEntry = entry;
    if (entry == -1) {
        // The Back row: one level up.
        PushHistory();
        CStringArray path;
        path.Copy(m_parentPath);
        // The last element is the direct parent: from a page with the path Main, Display this goes
        // to Display with the path Main.
        const CString up = path[path.GetSize() - 1];
        path.RemoveAt(path.GetSize() - 1);
        GoTo(up, path);
        return;
    }
    if (entry >= m_entries.GetCount()) return;
    const DWORD type = m_entries.GetType(entry);
    if (type == SetupSub || type == SetupLink) {
        PushHistory();
        CStringArray path;
        path.Copy(m_parentPath);
        // The page being left becomes the last parent of the new one, which is what the Back row
        // climbs to.
        path.Add(m_currentSection);
        GoTo(m_entries.GetParameter(entry), path);
        return;
    }
    EditEntry(entry);
    // The refill follows OK and Cancel alike, since an edit can change the shown text and also
    // which entries are visible.
    PostMessage(WM_COMMAND, ID_SETUP_FILLLIST);
}

// Calls itself for each Sub entry. A null result means the section has no entries or no Sub entry,
// and the caller then adds a plain item instead. A menu that is returned belongs to the caller;
// attached as a popup, it is destroyed along with its parent menu.
HMENU CMainFrame::BuildSubListMenu(const CString& section, const CString& path, LPCTSTR itemText,
                                   LPCTSTR sectionName, std::set<CString>& onPath) {
    HMENU menu = ::CreatePopupMenu();
    CSetupEntryList entries;
    entries.LoadSection(App().m_descriptionPath, section);
    auto addTarget = [&](HMENU into, LPCTSTR text, const CString& target, const CString& targetPath) {
        if (m_menuSections.GetSize() >= SETUP_MENU_MAX_TARGETS) return;
        // The index in the two arrays is also the item's offset from ID_SETUP_SUBPAGE_FIRST, which
        // is how OnMenu finds the target again. Both arrays must therefore grow together.
        const int k = m_menuSections.Add(target);
        m_menuPaths.Add(targetPath);
        ::AppendMenu(into, MF_STRING, ID_SETUP_SUBPAGE_FIRST + k, vsetup::MenuText(text));
    };
    // An item that opens a submenu cannot itself be chosen, so the submenu's first item leads to
    // the section's own page.
    if (section == App().m_startSection)
        addTarget(menu, vsetup::TranslateText(vsetup::Texts().mainTitle), u"Main", CString());
    else if (itemText)
        addTarget(menu, itemText, sectionName, path);
    if (entries.GetCount() == 0) {
        ::DestroyMenu(menu);
        return nullptr;
    }
    // A Sub entry that leads back to a section on the way down would never end.
    onPath.insert(section);
    bool anySub = false;
    for (int i = 0; i < entries.GetCount() && m_menuSections.GetSize() < SETUP_MENU_MAX_TARGETS; ++i) {
        if (entries.GetType(i) != SetupSub) continue;
        anySub = true;
        const CString target = entries.GetParameter(i);
        const CString childPath = path + section + u"|";
        const CString text = vsetup::TranslateText(entries.m_label[i]);
        // onPath already holds the current section, so its size is the number of levels open: with
        // 8 sections on it, a further Sub entry becomes a plain item.
        const bool enter = !onPath.count(target) && onPath.size() < SETUP_MENU_MAX_DEPTH;
        HMENU child = enter ? BuildSubListMenu(target, childPath, text, target, onPath) : nullptr;
        if (child)
            ::AppendMenu(menu, MF_POPUP, (UINT_PTR)child, vsetup::MenuText(text));
        else
            addTarget(menu, text, target, childPath);
    }
    // Just the way down is blocked, not every section seen, so a page shared by two branches can
    // appear under both.
    onPath.erase(section);
    if (!anySub) {
        ::DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

// The menu's items are chosen through TrackPopupMenu's result, not routed
// as commands: without this the frame would grey them as having no handler.
void CMainFrame::OnUpdateSubPage(CCmdUI* pCmdUI) {
    pCmdUI->Enable((int)pCmdUI->m_nID - ID_SETUP_SUBPAGE_FIRST < m_menuSections.GetSize());
}

void CMainFrame::OnMenu() {
    if (!m_subPageMenu) return;
    RECT button;
    m_instructionButton.GetRect(&button);
    POINT at{button.left + 10, button.bottom};
    ClientToScreen(&at);
    m_menuTracking = TRUE;
    // With TPM_RETURNCMD the chosen item's id is the result, and 0 means the menu was dismissed.
    // The check below drops that case before the arrays are indexed.
    const int command = (int)::TrackPopupMenu(m_subPageMenu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y,
                                              0, m_hWnd, nullptr);
    m_menuTracking = FALSE;
    const int k = command - ID_SETUP_SUBPAGE_FIRST;
    if (command <= 0 || k < 0 || k >= m_menuSections.GetSize()) return;
    PushHistory();
    CStringArray path;
    SplitPath(m_menuPaths[k], path);
    GoTo(m_menuSections[k], path);
}
