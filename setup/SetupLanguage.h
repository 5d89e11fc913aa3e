// SetupLanguage.h: the editor's words and the translation of a settings
// description's texts.
//
// The editor's own words come from section [General] of the language files
// beside the description (<description>_<language>.lng, then
// <description>_def.lng, then the built-in text); a description's text
// written text<N> is replaced by entry N of section [Entries]. The language
// and its encoding are [Setup] Language and Encoding of locale.ini beside
// the description. The names live in their own namespace: the linked
// toolkit brings the player's LoadLanguage.
#pragma once

#include "IniFile.h"

namespace vsetup {

// The [General] texts, as the files give them ("&" not doubled: see MenuText).
struct LanguageTexts {
    CString ok, cancel, back, menu, exitSave, exitNoSave, backup, restore, yes, no, toSubList, bold, italics,
        mainTitle, backEntry, backDescription, saveExit, cancelExit, instructions, invalidDirectory, invalidFile,
        network, title;
    CString backupFailed;   // a backup file that could not be written
    CString restoreFailed;  // a backup's settings that could not be written back
    CString invalidTime;    // a typed alarm time that is no H:MM
    CString invalidEntry;   // a value location that names no value ("%s": the location)
    CString errorCaption;   // the caption of the invalid entry and of a plug-in that does not load
    CString dllLoadError;   // a plug-in that does not load ("%s": its path)
    CString exportNotFound; // the caption of a list the plug-in does not have
};

// Reads locale.ini and the two language files of the description and sets
// every text. The title falls back to setupTitle ([Setup] Title) before the
// built-in "VellSetup".
void LoadLanguage(const CString& descriptionPath, const CString& setupTitle = CString());
// The texts loaded last (the built-in ones before any LoadLanguage).
const LanguageTexts& Texts();

// The key of [section] from the language file, else from the _def file, else the built-in text.
CString GetLanguageText(const CIniFile& language, const CIniFile& base, LPCTSTR section, LPCTSTR key,
                        LPCTSTR builtin);
// Loads a language file into the object and adds its [Entries] text<N>
// keys to the entries table (replacing entries of the same N).
void LoadLanguageEntries(CIniFile& file, const CString& path, UINT codePage);
// Entry N for a text "text<N>" when there is a non-empty one, else the text.
CString TranslateText(const CString& text);

// A text for a menu item or a button: every "&" doubled, so that none becomes a mnemonic.
CString MenuText(const CString& text);

// A language text with every "%s" replaced by value; the texts come from
// files, so none is handed to Format, where a "%d" would read past it.
CString FillIn(const CString& text, const CString& value);

// The language files of a description: its path without the file name's
// extension, then "_" + suffix + ".lng".
CString LanguageFilePath(const CString& descriptionPath, LPCTSTR suffix);

}  // namespace vsetup
