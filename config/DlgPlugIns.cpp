// DlgPlugIns.cpp: the decoder plug-ins dialog.
#include "DlgPlugIns.h"

#include <algorithm>

#include "ConfigLanguage.h"
#include "ConfigResources.h"
#include "DecoderPlugIns.h"

// Fills a combo box with the loaded decoder plug-ins and shows what the selected one supports.
// Each combo row carries a pointer to its plug-in's table as item data; OnPlugInSelChange and
// OnConfigure both get from the selection to the plug-in through it. OnSize fits the controls to
// the client area.
BEGIN_MESSAGE_MAP(CDlgPlugIns, CConfigDialog)
    ON_CBN_SELCHANGE(IDC_PLUGINS_LIST, OnPlugInSelChange)
    ON_COMMAND(IDC_PLUGINS_CONFIGURE, OnConfigure)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgPlugIns::CDlgPlugIns(CWnd* parent)
    : CConfigDialog(IDD_CONFIG_PLUGINS, parent, {IDC_PLUGINS_LIST}, {IDC_PLUGINS_CONFIGURE}, {IDC_PLUGINS_EXTENSIONS}) {}

void CDlgPlugIns::DoDataExchange(CDataExchange* pDX) {
    CConfigDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PLUGINS_LIST, m_plugIns);
    DDX_Text(pDX, IDC_PLUGINS_EXTENSIONS, m_extensions);
}

BOOL CDlgPlugIns::OnInitDialog() {
    CConfigDialog::OnInitDialog();
    CreateDialogToolbar();
    m_toolbar.Show(TRUE);
    SetWindowText(vpconfig::Translate(IDS_DLG_PLUG_INS));
    SetDlgItemText(IDC_PLUGINS_PROMPT, vpconfig::Translate(IDS_SELECT_PLUG_IN));
    SetDlgItemText(IDC_PLUGINS_CONFIGURE, vpconfig::Translate(IDS_CONFIGURE_PLUG_IN));
    LoadPlugins();
    // The table pointer is tied to the row that AddString returns, so the order of the rows does
    // not matter. The tables must stay loaded while the dialog is open.
    for (const DecoderPlugInTable* table : LoadedPlugIns())
        m_plugIns.SetItemDataPtr(m_plugIns.AddString(PlugInName(*table)), (void*)table);
    if (m_plugIns.GetCount() > 0) {
        m_plugIns.SetCurSel(0);
        // SetCurSel sends no notification, so the text for the first plug-in is filled in by hand.
        // Without plug-ins it stays empty.
        OnPlugInSelChange();
    }
    return TRUE;
}

void CDlgPlugIns::OnPlugInSelChange() {
    UpdateData(TRUE);
    m_extensions.Empty();
    const int index = m_plugIns.GetCurSel();
    if (index >= 0) {
        const auto* table = static_cast<const DecoderPlugInTable*>(m_plugIns.GetItemDataPtr(index));
        m_extensions = vpconfig::Translate(IDS_EXT_SUPPORTED);
        // One line per extension below the heading, with the bare extension standing in where a
        // plug-in gives no description.
        for (const PlugInExtension& e : DescribePlugIn(*table))
            m_extensions += u"\r\n" + (e.description.IsEmpty() ? e.extension : e.description);
    }
    UpdateData(FALSE);
}

void CDlgPlugIns::OnConfigure() {
    const int index = m_plugIns.GetCurSel();
    if (index < 0) return;
    const auto* table = static_cast<const DecoderPlugInTable*>(m_plugIns.GetItemDataPtr(index));
    // The toolbar is hidden while the plug-in's settings are up and returns when ShowSettings
    // does.
    m_toolbar.Show(FALSE);
    table->ShowSettings(m_hWnd);
    m_toolbar.Show(TRUE);
}

// The template is taller than a landscape or small screen's client: the
// prompt, the list and the button keep their places and reach to the right
// margin (the left one), and the extensions fill what is left down to the
// bottom margin.
void CDlgPlugIns::OnSize(UINT nType, int cx, int cy) {
    CConfigDialog::OnSize(nType, cx, cy);
    CWnd* prompt = GetDlgItem(IDC_PLUGINS_PROMPT);
    CWnd* configure = GetDlgItem(IDC_PLUGINS_CONFIGURE);
    CWnd* extensions = GetDlgItem(IDC_PLUGINS_EXTENSIONS);
    // A size message can come before the controls are created and m_plugIns is bound.
    if (!prompt || !configure || !extensions || !m_plugIns.m_hWnd) return;
    const int m = DialogUnitsX(7), s = cx < 321 ? 1 : 2;
    const CRect promptRect = PlaceOf(prompt), configureRect = PlaceOf(configure), textRect = PlaceOf(extensions);
    prompt->MoveWindow(m, promptRect.top, cx - 2 * m, promptRect.Height());
    // The combo box's height is its drop-down's.
    m_plugIns.MoveWindow(m, PlaceOf(&m_plugIns).top, cx - 2 * m, 100 * s);
    configure->MoveWindow(m, configureRect.top, cx - 2 * m, configureRect.Height());
    // A client too short for the text gets height 0, not a negative one: cy 100, m 14 and top 120
    // would give -34.
    extensions->MoveWindow(m, textRect.top, cx - 2 * m, std::max(cy - m - textRect.top, 0));
}
