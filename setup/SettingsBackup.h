// SettingsBackup.h: CSettingsBackup, the editor's .vsb files: the settings
// below the EntryBase and chosen text files of the editor's folder, written
// as one UTF-8 text and written back from it.
//
// Layout: for each sub-key (section) of the base key, "[Section]", one line
// per value (name = "text" for a string, name = number for a DWORD, a
// comment for anything else) and an empty line; with an INI base, the INI
// file's text instead. Then for each file "[[FILE:name]]", its text and a
// line break.
//
// The format has no escaping, so what it cannot carry is left out with a
// comment: a string holding a line break, a value holding "[[FILE:", a name
// holding "=" or a line break or beginning with a comment's "#" or ";". Restore writes DWORDs only from whole
// decimal numbers that fit 32 bits, and files only under bare names that
// the Files patterns match.
#pragma once

#include "ValueStore.h"

class CSettingsBackup {
public:
    // [Backup] of the description; present: the section exists, which enables the commands.
    void Load(const CIniFile& description);

    // The whole backup of the store's base.
    CString Build(CValueStore& store) const;
    // Writes a backup's settings and files back. With an INI base the INI
    // file is replaced and the store reads it again; registry values are
    // written as one transaction of the registry, so a restore that fails or
    // is cut short changes none of them. FALSE when the settings could not be
    // written (the files are then left as they are).
    BOOL Restore(const CString& text, CValueStore& store) const;

    BOOL m_present = FALSE;
    CString m_fileName = u"VellSetup";
    CString m_skipSections, m_skipEntries, m_files;
    CString m_folder;  // the editor's folder, where the files live

private:
    CString BuildRegistryPart(const CString& base) const;
    CString BuildFileBlocks() const;
    BOOL RestoreRegistryPart(const CString& text, const CString& base) const;
    void RestoreFileBlocks(const CString& blocks) const;
    // Is the name a bare file name that a Files pattern matches?
    BOOL IsBackedUpFile(const CString& name) const;
};

// Does name match a pattern of the "|" list: "prefix*" by its start, any
// other pattern as a whole, both without regard to case?
BOOL MatchSkipPattern(LPCTSTR patterns, LPCTSTR name);
