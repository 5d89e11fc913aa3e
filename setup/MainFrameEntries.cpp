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
    // The same string serves as the key of the store lookups in EditEntry, so the dialog knows
    // which value it edits.
    dialog.m_location = entries.m_entry[i];
    // The description is the caption; an entry without one falls back to its label.
    dialog.m_caption = vsetup::TranslateText(entries.m_description[i].IsEmpty() ? entries.m_label[i]
                                                                                : entries.m_description[i]);
    dialog.m_help = vsetup::TranslateText(entries.m_help[i]);
}

// Runs entry i's dialog of class D: filled (Fill), then set up by set.
template <class D, class Set>
INT_PTR RunEntry(const CSetupEntryList& entries, int i, Set set) {
    // The order matters: DoModal returns after the dialog has closed, so its members must be set
    // before. set runs after Fill and can therefore replace what Fill put in.
    D dialog;
    Fill(dialog, entries, i);
    set(dialog);
    return dialog.DoModal();
}

// A field the description leaves out reads as empty, which _wtol turns into 0: a range with the
// single field 5 gets minimum 5 and maximum 0.
CString Field(const CStringArray& fields, int k) { return k < fields.GetSize() ? fields[k] : CString(); }

}  // namespace

// i is an index into m_entries, not a row of the page list; OnSelChange takes it from the row's
// item data. Nothing is copied back from the dialogs here and no row is redrawn, because the
// caller posts a refill afterwards.
void CMainFrame::EditEntry(int i) {
    CSetupApp& app = App();
    CValueStore& store = app.m_store;
    const DWORD type = m_entries.GetType(i);
    const CString parameter = m_entries.GetParameter(i);
    CStringArray fields;
    // The fields have no fixed meaning: each case below reads them by position in its own way, and
    // some use the unsplit parameter instead.
    CSetupEntryList::SplitFields(parameter, fields);

    switch (type) {
    case SetupYesNo:
        RunEntry<CYesNoEntryDlg>(m_entries, i, [&](auto& d) { d.m_value = m_entries.GetNumericValue(i, store); });
        break;
    case SetupShowText:
        RunEntry<CShowTextDlg>(m_entries, i, [](auto&) {});
        break;
    case SetupText:
        RunEntry<CTextEntryDlg>(m_entries, i, [&](auto& d) { d.m_value = m_entries.GetDisplayText(i, app); });
        break;
    case SetupTextBox:
        RunEntry<CTextBoxEntryDlg>(m_entries, i, [&](auto& d) {
            // Read straight from the store rather than as display text. An empty stored text
            // counts as none, so the default shows again the next time the dialog opens.
            d.m_value = store.GetStringValue(m_entries.m_entry[i], u"");
            if (d.m_value.IsEmpty()) {
                d.m_value = m_entries.m_default[i];
                // The default spells its line breaks as ^NL^, so a^NL^b is shown on two lines. A
                // stored text is taken as it is.
                d.m_value.Replace(u"^NL^", u"\r\n");
            }
        });
        break;
    case SetupRange:
        RunEntry<CRangeEntryDlg>(m_entries, i, [&](auto& d) {
            d.m_value = m_entries.GetNumericValue(i, store);
            d.m_min = (int)_wtol(Field(fields, 0));
            d.m_max = (int)_wtol(Field(fields, 1));
            // The step is 1 when there is no third field: fields 0, 100, 5 give steps of 5, while
            // 0, 100 give steps of 1.
            d.m_step = fields.GetSize() < 3 ? 1 : (int)_wtol(fields[2]);
            d.m_time = CSetupEntryList::IsTimeRange(fields);
        });
        break;
    case SetupSlider:
        RunEntry<CSliderEntryDlg>(m_entries, i, [&](auto& d) {
            d.m_value = m_entries.GetNumericValue(i, store);
            d.m_min = (int)_wtol(Field(fields, 0));
            d.m_max = (int)_wtol(Field(fields, 1));
            // Label mode 1 applies when the third field is missing or is a percent sign; any other
            // text there selects mode 2.
            d.m_labelMode = fields.GetSize() < 3 || fields[2] == u"%" ? 1 : 2;
        });
        break;
    case SetupFile:
        RunEntry<CFileEntryDlg>(m_entries, i, [&](auto& d) {
            // The file the list shows, the default while none is stored, so
            // that OK without typing keeps it rather than refusing an empty name.
            d.m_value = m_entries.GetDisplayText(i, app);
            d.m_mustExist = (BOOL)_wtol(Field(fields, 0));
            d.m_reserved = Field(fields, 1);
            // From the third field on, each field is one extension, so the list may have any
            // length, including none.
            for (int k = 2; k < fields.GetSize(); ++k) d.m_extensions.Add(fields[k]);
        });
        break;
    case SetupDirectory:
        RunEntry<CDirectoryEntryDlg>(m_entries, i, [&](auto& d) {
            d.m_value = store.GetStringValue(m_entries.m_entry[i], u"");
            d.m_reserved = Field(fields, 0);
            d.m_defaultLabel = fields.GetSize() >= 2 ? vsetup::TranslateText(fields[1]) : CString();
        });
        break;
    case SetupFont:
        RunEntry<CFontEntryDlg>(m_entries, i, [&](auto& d) {
            d.m_default = m_entries.m_default[i];
            // The whole parameter is one text here, so it is passed on without being split.
            d.m_noFontText = parameter;
        });
        break;
    case SetupSelData: case SetupSelText: case SetupSelIdx: case SetupSelNumber: case SetupSelDllData:
    case SetupSelDllString: {
        const INT_PTR result = RunEntry<CSelectEntryDlg>(m_entries, i, [&](CSelectEntryDlg& dialog) {
            // The text mode decides which member carries the current choice: m_text for SelText
            // and SelDllString, m_value for the other four types.
            dialog.m_textMode = type == SetupSelText || type == SetupSelDllString;
            if (dialog.m_textMode)
                dialog.m_text = m_entries.GetDisplayText(i, app);
            else
                dialog.m_value = m_entries.GetNumericValue(i, store);
            for (int k = 0; k < fields.GetSize(); ++k) {
                if (type == SetupSelData) {
                    const int equals = fields[k].Find(u'=');
                    // A field needs exactly one equals sign, otherwise it is left out. Large=2
                    // gives the item Large with the number 2, while Large and a=b=2 give nothing.
                    // Skipping before both Add calls keeps m_items and m_numbers in step.
                    if (equals < 0 || fields[k].Find(u'=', equals + 1) >= 0) continue;
                    dialog.m_items.Add(vsetup::TranslateText(fields[k].Left(equals)));
                    dialog.m_numbers.Add((DWORD)_wtol(fields[k].Mid(equals + 1)));
                } else if (type == SetupSelText) {
                    // In text mode the item itself is the choice, so no number goes with it, and
                    // it is added untranslated.
                    dialog.m_items.Add(fields[k]);
                } else if (type == SetupSelIdx) {
                    dialog.m_items.Add(vsetup::TranslateText(fields[k]));
                    // The number is the field's position, so the third field stands for 2.
                    // Inserting or reordering fields in the description changes what an already
                    // stored number means.
                    dialog.m_numbers.Add((DWORD)k);
                } else if (type == SetupSelNumber) {
                    dialog.m_items.Add(fields[k]);
                    dialog.m_numbers.Add((DWORD)_wtol(fields[k]));
                }
            }
            // The loop above adds nothing for these two types; their items come from the plug-in,
            // which is asked by the parameter.
            if (type == SetupSelDllData || type == SetupSelDllString)
                app.ListFromDll(parameter, dialog.m_items, dialog.m_numbers);
        });
        // Once the choice is confirmed the plug-in is told through a second export, named after
        // the first: a parameter Colors calls ColorsUpdate. Cancel skips the call.
        if (result == IDOK && (type == SetupSelDllData || type == SetupSelDllString))
            app.CallDllExport(parameter + u"Update");
        break;
    }
    case SetupDllExtended:
        // The plug-in's export does the whole job here; no dialog of the editor is opened.
        app.CallDllExport(parameter);
        break;
    default:
        break;  // Number, Color, SelFile, DllString and DllDWord are shown only
    }
}
