// MainFrameEntries.cpp: opening an entry's editor (the editing part of
// OnSelChange): the dialog of the entry's type, filled from the page and
// the value store, and the plug-in's part for its lists and dialogs.
#include "DirectoryEntryDlg.h"
#include "FileEntryDlg.h"
#include "FontEntryDlg.h"
#include "MainFrame.h"
#include "RangeEntryDlg.h"
#include "SelectEntryDlg.h"
#include "SetupApp.h"
#include "SetupLanguage.h"
#include "ShowTextDlg.h"
#include "SliderEntryDlg.h"
#include "TextBoxEntryDlg.h"
#include "TextEntryDlg.h"
#include "YesNoEntryDlg.h"

namespace {

// Caption, help and location of every entry dialog.
void Fill(CEntryDlg& dialog, const CSetupEntryList& entries, int i) {
    dialog.m_location = entries.m_entry[i];
    dialog.m_caption = vsetup::TranslateText(entries.m_description[i].IsEmpty() ? entries.m_label[i]
                                                                                : entries.m_description[i]);
    dialog.m_help = vsetup::TranslateText(entries.m_help[i]);
}

CString Field(const CStringArray& fields, int k) { return k < fields.GetSize() ? fields[k] : CString(); }

}  // namespace

void CMainFrame::EditEntry(int i) {
    CSetupApp& app = App();
    CValueStore& store = app.m_store;
    const DWORD type = m_entries.GetType(i);
    const CString parameter = m_entries.GetParameter(i);
    CStringArray fields;
    CSetupEntryList::SplitFields(parameter, fields);

    switch (type) {
    case SetupYesNo: {
        CYesNoEntryDlg dialog;
        Fill(dialog, m_entries, i);
        dialog.m_value = m_entries.GetNumericValue(i, store);
        dialog.DoModal();
        break;
    }
    case SetupShowText: {
        CShowTextDlg dialog;
        Fill(dialog, m_entries, i);
        dialog.DoModal();
        break;
    }
    case SetupText: {
        CTextEntryDlg dialog;
        Fill(dialog, m_entries, i);
        dialog.m_value = m_entries.GetDisplayText(i, app);
        dialog.DoModal();
        break;
    }
    case SetupTextBox: {
        CTextBoxEntryDlg dialog;
        Fill(dialog, m_entries, i);
        dialog.m_value = store.GetStringValue(m_entries.m_entry[i], u"");
        if (dialog.m_value.IsEmpty()) {
            dialog.m_value = m_entries.m_default[i];
            dialog.m_value.Replace(u"^NL^", u"\r\n");
        }
        dialog.DoModal();
        break;
    }
    case SetupRange: {
        CRangeEntryDlg dialog;
        Fill(dialog, m_entries, i);
        dialog.m_value = m_entries.GetNumericValue(i, store);
        dialog.m_min = (int)_wtol(Field(fields, 0));
        dialog.m_max = (int)_wtol(Field(fields, 1));
        dialog.m_step = fields.GetSize() < 3 ? 1 : (int)_wtol(fields[2]);
        dialog.DoModal();
        break;
    }
    case SetupSlider: {
        CSliderEntryDlg dialog;
        Fill(dialog, m_entries, i);
        dialog.m_value = m_entries.GetNumericValue(i, store);
        dialog.m_min = (int)_wtol(Field(fields, 0));
        dialog.m_max = (int)_wtol(Field(fields, 1));
        dialog.m_labelMode = fields.GetSize() < 3 || fields[2] == u"%" ? 1 : 2;
        dialog.DoModal();
        break;
    }
    case SetupFile: {
        CFileEntryDlg dialog;
        Fill(dialog, m_entries, i);
        // The file the list shows, the default while none is stored, so that
        // OK without typing keeps it rather than refusing an empty name.
        dialog.m_value = m_entries.GetDisplayText(i, app);
        dialog.m_mustExist = (BOOL)_wtol(Field(fields, 0));
        dialog.m_reserved = Field(fields, 1);
        for (int k = 2; k < fields.GetSize(); ++k) dialog.m_extensions.Add(fields[k]);
        dialog.DoModal();
        break;
    }
    case SetupDirectory: {
        CDirectoryEntryDlg dialog;
        Fill(dialog, m_entries, i);
        dialog.m_value = store.GetStringValue(m_entries.m_entry[i], u"");
        dialog.m_reserved = Field(fields, 0);
        dialog.m_defaultLabel = fields.GetSize() >= 2 ? vsetup::TranslateText(fields[1]) : CString();
        dialog.DoModal();
        break;
    }
    case SetupFont: {
        CFontEntryDlg dialog;
        Fill(dialog, m_entries, i);
        dialog.m_default = m_entries.m_default[i];
        dialog.m_noFontText = parameter;
        dialog.DoModal();
        break;
    }
    case SetupSelData: case SetupSelText: case SetupSelIdx: case SetupSelNumber: case SetupSelDllData:
    case SetupSelDllString: {
        CSelectEntryDlg dialog;
        Fill(dialog, m_entries, i);
        dialog.m_textMode = type == SetupSelText || type == SetupSelDllString;
        if (dialog.m_textMode)
            dialog.m_text = m_entries.GetDisplayText(i, app);
        else
            dialog.m_value = m_entries.GetNumericValue(i, store);
        for (int k = 0; k < fields.GetSize(); ++k) {
            if (type == SetupSelData) {
                const int equals = fields[k].Find(u'=');
                if (equals < 0 || fields[k].Find(u'=', equals + 1) >= 0) continue;
                dialog.m_items.Add(vsetup::TranslateText(fields[k].Left(equals)));
                dialog.m_numbers.Add((DWORD)_wtol(fields[k].Mid(equals + 1)));
            } else if (type == SetupSelText) {
                dialog.m_items.Add(fields[k]);
            } else if (type == SetupSelIdx) {
                dialog.m_items.Add(vsetup::TranslateText(fields[k]));
                dialog.m_numbers.Add((DWORD)k);
            } else if (type == SetupSelNumber) {
                dialog.m_items.Add(fields[k]);
                dialog.m_numbers.Add((DWORD)_wtol(fields[k]));
            }
        }
        if (type == SetupSelDllData || type == SetupSelDllString) app.ListFromDll(parameter, dialog.m_items, dialog.m_numbers);
        if (dialog.DoModal() == IDOK && (type == SetupSelDllData || type == SetupSelDllString))
            app.CallDllExport(parameter + u"Update");
        break;
    }
    case SetupDllExtended:
        app.CallDllExport(parameter);
        break;
    default:
        break;  // Number, Color, SelFile, DllString and DllDWord are shown only
    }
}
