// DlgPlugIns.cpp: the decoder plug-ins dialog.
#include "DlgPlugIns.h"

#include "ConfigLanguage.h"
#include "ConfigResources.h"
#include "DecoderPlugIns.h"

BEGIN_MESSAGE_MAP(CDlgPlugIns, CConfigDialog)
    ON_CBN_SELCHANGE(IDC_PLUGINS_LIST, OnPlugInSelChange)
    ON_COMMAND(IDC_PLUGINS_CONFIGURE, OnConfigure)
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
    for (const DecoderPlugInTable* table : LoadedPlugIns())
        m_plugIns.SetItemDataPtr(m_plugIns.AddString(PlugInName(*table)), (void*)table);
    if (m_plugIns.GetCount() > 0) {
        m_plugIns.SetCurSel(0);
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
        for (const PlugInExtension& e : DescribePlugIn(*table))
            m_extensions += u"\r\n" + (e.description.IsEmpty() ? e.extension : e.description);
    }
    UpdateData(FALSE);
}

void CDlgPlugIns::OnConfigure() {
    const int index = m_plugIns.GetCurSel();
    if (index < 0) return;
    const auto* table = static_cast<const DecoderPlugInTable*>(m_plugIns.GetItemDataPtr(index));
    m_toolbar.Show(FALSE);
    table->ShowSettings(m_hWnd);
    m_toolbar.Show(TRUE);
}
