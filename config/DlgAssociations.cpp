// DlgAssociations.cpp: the file associations dialog.
#include "DlgAssociations.h"

#include "ConfigApp.h"
#include "ConfigLanguage.h"
#include "ConfigResources.h"
#include "DecoderPlugIns.h"

namespace {

// Lists file extensions and lets the user pick which of them the shell opens with the player.
// OnInitDialog fills the rows from four built-in audio types, the loaded decoder plug-ins and
// kListTypes, and selects those whose registered class already belongs to the player. The list box
// is the dialog's whole state: OnOK takes each extension back from its row's text through
// RowExtension, then weighs the selection against the registered class to decide whether to take
// over, restore or leave alone.
#define CLASS_PREFIX u"VellPlayer"

// The player's file-type classes: name, label id, icon.
const struct {
    LPCTSTR name;
    UINT label;
    LPCTSTR icon;
} kClasses[] = {
    {u"VellPlayer.file", IDS_SOUND_FILE, u"\\Windows\\VellPlayer\\VPNotify.exe,-102"},
    {u"VellPlayer.playlist", IDS_PLAYLIST, u"\\Windows\\VellPlayer\\VPNotify.exe,-101"},
    {u"VellPlayer.favorites", IDS_FAVORITES, u"\\Windows\\VellPlayer\\VPNotify.exe,-101"},
    {u"VellPlayer.skin", IDS_SKIN, u"\\Windows\\VellPlayer\\VPNotify.exe,-103"},
};

// The rows after the audio types, with their label ids.
const struct {
    LPCTSTR extension;
    UINT label;
} kListTypes[] = {{u"vpl", IDS_PLAYLIST}, {u"m3u", IDS_PLAYLIST},  {u"pls", IDS_PLAYLIST}, {u"asx", IDS_PLAYLIST},
                  {u"wpl", IDS_PLAYLIST}, {u"vdl", IDS_FAVORITES}, {u"vps", IDS_SKIN}};

// The prefix is 10 characters long, hence Left(10). An empty or shorter value never matches.
BOOL IsPlayerClass(const CString& value) { return value.Left(10) == CLASS_PREFIX; }

// Expects the extension without a dot and in lower case, as RowExtension returns it, because the
// comparisons are exact. Whatever is not a playlist, favorites or skin type counts as a sound
// file, plug-in extensions included.
CString ClassOf(const CString& extension) {
    for (LPCTSTR list : {u"vpl", u"m3u", u"pls", u"asx", u"wpl"})
        if (extension == list) return u"VellPlayer.playlist";
    if (extension == u"vdl") return u"VellPlayer.favorites";
    if (extension == u"vps") return u"VellPlayer.skin";
    return u"VellPlayer.file";
}

CString ExtensionLocation(const CString& extension) { return u"HKCR,." + extension + u","; }
CString BackupLocation(const CString& extension) { return u"OldAssocs,." + extension; }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAssociations, CConfigDialog)
    ON_WM_SIZE()
    ON_COMMAND(IDC_ASSOC_ALL, OnAll)
    ON_COMMAND(IDC_ASSOC_NONE, OnNone)
END_MESSAGE_MAP()

CDlgAssociations::CDlgAssociations(CWnd* parent)
    : CConfigDialog(IDD_CONFIG_ASSOCIATIONS, parent, {IDC_ASSOC_LIST}, {IDC_ASSOC_ALL, IDC_ASSOC_NONE}) {}

void CDlgAssociations::DoDataExchange(CDataExchange* pDX) {
    CConfigDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ASSOC_LIST, m_list);
}

BOOL CDlgAssociations::OnInitDialog() {
    CConfigDialog::OnInitDialog();
    CreateDialogToolbar();
    m_toolbar.Show(TRUE);
    SetWindowText(vpconfig::Translate(IDS_DLG_ASSOCIATIONS));
    SetDlgItemText(IDC_ASSOC_ALL, vpconfig::Translate(IDS_SELECT_ALL));
    SetDlgItemText(IDC_ASSOC_NONE, vpconfig::Translate(IDS_SELECT_NONE));
    SetDlgItemText(IDC_ASSOC_PROMPT, vpconfig::Translate(IDS_CHOOSE_EXTENSIONS));
    const int width = GetSystemMetrics(SM_CXSCREEN);
    int tabStop = width == 640 || width == 480 ? 80 : 40;
    m_list.SetTabStops(1, &tabStop);

    // Must come before LoadedPlugIns, whose tables supply the extra audio rows below.
    LoadPlugins();
    auto addRow = [this](const CString& extension, UINT label) {
        m_list.AddString(extension + u"\t" + vpconfig::Translate(label));
    };
    for (LPCTSTR audio : {u"mp3", u"mp2", u"ogg", u"wav"}) addRow(audio, IDS_SOUND_FILE);
    for (const DecoderPlugInTable* table : LoadedPlugIns())
        for (const PlugInExtension& e : DescribePlugIn(*table))
            if (IsUsableExtension(e.extension)) addRow(e.extension, IDS_SOUND_FILE);
    for (const auto& type : kListTypes) addRow(type.extension, type.label);

    CConfigApp& app = ConfigApp();
    for (int row = 0; row < m_list.GetCount(); ++row) {
        const CString value = app.GetStringValue(ExtensionLocation(RowExtension(row)), u"");
        // The length test asks for something after the 10-character prefix, so the bare word does
        // not count as a class.
        if (value.GetLength() > 10 && IsPlayerClass(value)) m_list.SetSel(row, TRUE);
    }
    LayoutNow();
    return TRUE;
}

CString CDlgAssociations::RowExtension(int row) const {
    CString text;
    m_list.GetText(row, text);
    const int tab = text.Find(u'\t');
    // A row without a TAB is taken whole.
    CString extension = tab < 0 ? text : text.Left(tab);
    extension.MakeLower();
    return extension;
}

void CDlgAssociations::OnOK() {
    UpdateData(TRUE);
    CConfigApp& app = ConfigApp();
    // The open command starts the player of this folder with the opened file.
    const CString command = u"\"" + app.ModuleFolder() + u"/VellPlayer.exe\" \"%1\"";
    // The classes are written on every OK, even with no row selected, so an extension pointed at
    // one below finds its label, icon and command.
    for (const auto& c : kClasses) {
        const CString key = u"HKCR," + CString(c.name);
        app.SetStringValue(key + u",", CString(CLASS_PREFIX u" ") + vpconfig::Translate(c.label));
        app.SetStringValue(key + u"\\DefaultIcon,", c.icon);
        app.SetStringValue(key + u"\\Shell\\Open\\Command,", command);
    }
    for (int row = 0; row < m_list.GetCount(); ++row) {
        const CString extension = RowExtension(row);
        const CString location = ExtensionLocation(extension);
        const CString current = app.GetStringValue(location, u"");
        if (!m_list.GetSel(row)) {
            // An extension given up is restored only while it still points at the player; one that
            // belongs to another program stays untouched. With no backup stored, the class becomes
            // empty.
            if (IsPlayerClass(current)) app.SetStringValue(location, app.GetStringValue(BackupLocation(extension), u""));
            continue;
        }
        // The backup is taken only from a foreign class. If .mp3 was "Other.mp3", the first OK
        // keeps that name, and a second OK sees the player's class and skips this line; otherwise
        // the backup would be overwritten with the player's own class.
        if (!IsPlayerClass(current)) app.SetStringValue(BackupLocation(extension), current);
        app.SetStringValue(location, ClassOf(extension));
    }
    EndDialog(IDOK);
}

void CDlgAssociations::OnSize(UINT nType, int cx, int cy) {
    CConfigDialog::OnSize(nType, cx, cy);
    CWnd* prompt = GetDlgItem(IDC_ASSOC_PROMPT);
    CWnd* all = GetDlgItem(IDC_ASSOC_ALL);
    CWnd* none = GetDlgItem(IDC_ASSOC_NONE);
    // A size message can arrive before m_list is attached, so nothing is placed until all four
    // controls exist.
    if (!prompt || !all || !none || !m_list.m_hWnd) return;
    const int m = DialogUnitsX(7), g = cx < 321 ? 2 : 4;
    const CRect promptRect = PlaceOf(prompt), buttonRect = PlaceOf(all), listRect = PlaceOf(&m_list);
    prompt->MoveWindow(promptRect.left, promptRect.top, cx - m - promptRect.left, promptRect.Height());
    // The layout is anchored at the bottom: the buttons sit one margin above the edge and the list
    // takes the height left over them. With cx 240, g is 2, so the left button ends at 118 and the
    // right one starts at 122.
    const int buttonTop = cy - m - buttonRect.Height();
    all->MoveWindow(m, buttonTop, cx / 2 - g - m, buttonRect.Height());
    none->MoveWindow(cx / 2 + g, buttonTop, cx - m - (cx / 2 + g), buttonRect.Height());
    m_list.MoveWindow(listRect.left, listRect.top, cx - m - listRect.left, buttonTop - 1 - listRect.top);
}
