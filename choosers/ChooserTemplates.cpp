// ChooserTemplates.cpp: the choosers' templates in dialog units: portrait
// 140 x 160, margins of 4, edits 12 high, the tree and the lists taking the
// rest. OnSize places the controls for the real screen from these places.
#include "ChooserTemplates.h"

#include <mutex>

#include "controls/Controls.h"

namespace {

const DWORD kEdit = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
const DWORD kTree = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP |
                    WS_VISIBLE;
const DWORD kList = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
const DWORD kDialog = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;

const vell::DialogItemTemplate kBrowseItems[] = {
    {u"EDIT", IDC_CHOOSER_FOLDER, u"", kEdit, 0, 4, 4, 132, 12},
    {WC_TREEVIEW, IDC_CHOOSER_TREE, u"", kTree, 0, 4, 20, 132, 136},
};

// Select mode shows the folder's files in the sorted multiple-selection
// list below the tree; save mode the name edit and the names of playlists.
const vell::DialogItemTemplate kSelectItems[] = {
    {u"EDIT", IDC_CHOOSER_FOLDER, u"", kEdit, 0, 4, 4, 132, 12},
    {WC_TREEVIEW, IDC_CHOOSER_TREE, u"", kTree, 0, 4, 20, 132, 56},
    {u"EDIT", IDC_CHOOSER_NAME, u"", kEdit, 0, 4, 80, 132, 12},
    {u"LISTBOX", IDC_CHOOSER_NAMES, u"", kList, 0, 4, 96, 132, 60},
    {u"LISTBOX", IDC_CHOOSER_FILES, u"", kList | LBS_SORT | LBS_MULTIPLESEL, 0, 4, 80, 132, 76},
};

// The editor's file chooser picks one name: the name edit and a sorted list.
const vell::DialogItemTemplate kEditorSelectItems[] = {
    {u"EDIT", IDC_CHOOSER_FOLDER, u"", kEdit, 0, 4, 4, 132, 12},
    {WC_TREEVIEW, IDC_CHOOSER_TREE, u"", kTree, 0, 4, 20, 132, 56},
    {u"EDIT", IDC_CHOOSER_NAME, u"", kEdit, 0, 4, 80, 132, 12},
    {u"LISTBOX", IDC_CHOOSER_NAMES, u"", kList | LBS_SORT, 0, 4, 96, 132, 60},
};

template <size_t N>
constexpr int Count(const vell::DialogItemTemplate (&)[N]) {
    return (int)N;
}

const vell::DialogTemplate kPlayerDialogs[] = {
    {IDD_BROWSE_DIR, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kBrowseItems, Count(kBrowseItems)},
    {IDD_SELECT_FILES, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kSelectItems, Count(kSelectItems)},
};
const vell::DialogTemplate kEditorDialogs[] = {
    {IDD_BROWSE_DIR_EDITOR, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kBrowseItems, Count(kBrowseItems)},
    {IDD_SELECT_FILES, u"", kDialog, 0, 0, 0, 140, 160, 8, u"Tahoma", kEditorSelectItems, Count(kEditorSelectItems)},
};

const vell::ModuleResources kPlayerResources = {kPlayerDialogs, 2, nullptr, 0, nullptr, 0, nullptr, 0};
const vell::ModuleResources kEditorResources = {kEditorDialogs, 2, nullptr, 0, nullptr, 0, nullptr, 0};

}  // namespace

void RegisterChooserTemplates(ChooserFlavour flavour) {
    static std::mutex lock;
    static const vell::ModuleResources* current = nullptr;
    const vell::ModuleResources* wanted = flavour == ChooserEditor ? &kEditorResources : &kPlayerResources;
    std::lock_guard<std::mutex> g(lock);
    if (current == wanted) return;
    // Both flavours name a template 120: only one pair is registered at a time.
    if (current) vell::UnregisterModuleResources(nullptr, current);
    vell::RegisterModuleResources(nullptr, wanted);
    current = wanted;
}
