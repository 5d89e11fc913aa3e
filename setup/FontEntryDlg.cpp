// FontEntryDlg.cpp: the font editor.
#include "FontEntryDlg.h"

#include "SetupEntryList.h"
#include "SetupLanguage.h"
#include "SetupResources.h"
#include "ValueStore.h"

// Edits a font as four stored values: a face name and, beside it, size, bold and italics.
// InitControls takes each from the value store, with the fields of m_default as the fallback, and
// OnOK writes them back. The item data of the face list separates real fonts from the no-font
// item; OnFaceChange and OnOK both go by that mark and not by the text.
IMPLEMENT_DYNAMIC(CFontEntryDlg, CEntryDlg)

BEGIN_MESSAGE_MAP(CFontEntryDlg, CEntryDlg)
    ON_CBN_SELCHANGE(IDC_ENTRY_LIST, OnFaceChange)
END_MESSAGE_MAP()

namespace {

const DWORD kNoFont = 0, kFace = 1;

// Called once for each family; the return value 1 keeps the enumeration going, even when a row
// could not be added.
int AddFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM lParam) {
    auto* faces = reinterpret_cast<CComboBox*>(lParam);
    const int row = faces->AddString(font->lfFaceName);
    if (row >= 0) faces->SetItemData(row, kFace);
    return 1;
}

// A default field of 0 or 1, else 0.
DWORD Flag(const CString& field) {
    const long v = _wtol(field);
    return v == 0 || v == 1 ? (DWORD)v : 0;
}

}  // namespace

CFontEntryDlg::CFontEntryDlg() : CEntryDlg(IDD_FONT_ENTRY) { m_spans = {IDC_ENTRY_LIST}; }

void CFontEntryDlg::DoDataExchange(CDataExchange* pDX) {
    CEntryDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ENTRY_LIST, m_faces);
    DDX_Control(pDX, IDC_ENTRY_SIZES, m_sizes);
}

void CFontEntryDlg::InitControls() {
    CStringArray fields;
    // The list is then padded to four fields, so that the fixed indexes below are valid for a
    // short or empty default.
    CSetupEntryList::SplitFields(m_default, fields);
    while (fields.GetSize() < 4) fields.Add(CString());
    if (!m_noFontText.IsEmpty()) m_faces.SetItemData(m_faces.AddString(vsetup::TranslateText(m_noFontText)), kNoFont);
    CClientDC dc(this);
    EnumFontFamilies(dc.m_hDC, nullptr, AddFamily, (LPARAM)&m_faces);
    CString face = Store().GetStringValue(m_location, u"");
    if (face.IsEmpty()) face = fields[0];
    // SelectString searches from the top and gives a negative result when no row matches, as for a
    // font that is not installed; the first row is selected then.
    if (face.IsEmpty() || m_faces.SelectString(-1, face) < 0) m_faces.SetCurSel(0);

    const long defaultSize = _wtol(fields[1]);
    // A default size below 7, or one that is not a number, becomes 10: "9" gives 9, "6" and ""
    // give 10.
    const DWORD size = Store().GetDWordValue(m_location + u"Size", defaultSize >= 7 ? (DWORD)defaultSize : 10);
    for (int points = 6; points <= 24; ++points) {
        CString text;
        text.Format(u"%dpt", points);
        const int row = m_sizes.AddString(text);
        m_sizes.SetItemData(row, (DWORD_PTR)points);
        // A stored size outside 6 to 24 matches no row and leaves the list without a selection.
        if ((DWORD)points == size) m_sizes.SetCurSel(row);
    }
    SetDlgItemText(IDC_ENTRY_BOLD, vsetup::MenuText(vsetup::Texts().bold));
    SetDlgItemText(IDC_ENTRY_ITALICS, vsetup::MenuText(vsetup::Texts().italics));
    CheckDlgButton(IDC_ENTRY_BOLD, Store().GetDWordValue(m_location + u"Bold", Flag(fields[2])) ? 1 : 0);
    CheckDlgButton(IDC_ENTRY_ITALICS, Store().GetDWordValue(m_location + u"Italics", Flag(fields[3])) ? 1 : 0);
    // SetCurSel and SelectString send no CBN_SELCHANGE, so the first showing or hiding has to be
    // asked for here.
    OnFaceChange();
}

void CFontEntryDlg::OnFaceChange() {
    const int row = m_faces.GetCurSel();
    const int show = row >= 0 && m_faces.GetItemData(row) == kFace ? SW_SHOW : SW_HIDE;
    for (int id : {IDC_ENTRY_SIZES, IDC_ENTRY_BOLD, IDC_ENTRY_ITALICS}) GetDlgItem(id)->ShowWindow(show);
}

void CFontEntryDlg::OnOK() {
    const int row = m_faces.GetCurSel();
    // Without a real face the size and the styles keep their stored values; only the face is
    // emptied.
    if (row < 0 || m_faces.GetItemData(row) != kFace) {
        Store().SetStringValue(m_location, u"");
        EndDialog(IDOK);
        return;
    }
    CString face;
    m_faces.GetLBText(row, face);
    Store().SetStringValue(m_location, face);
    const int size = m_sizes.GetCurSel();
    // With no size selected the stored size is left alone, so a value outside the list survives an
    // OK.
    if (size >= 0) Store().SetDWordValue(m_location + u"Size", (DWORD)m_sizes.GetItemData(size));
    Store().SetDWordValue(m_location + u"Bold", IsDlgButtonChecked(IDC_ENTRY_BOLD) ? 1 : 0);
    Store().SetDWordValue(m_location + u"Italics", IsDlgButtonChecked(IDC_ENTRY_ITALICS) ? 1 : 0);
    EndDialog(IDOK);
}
