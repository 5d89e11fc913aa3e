// fuzz_setup_backup.cpp: fuzz target for the settings editor's restore of a
// backup (.vsb): the settings part written to the registry below the
// EntryBase (or over an INI base) and the file blocks written to the
// editor's folder.
//
// Input: byte 0 picks the base (even: the registry key
// HKCU\Software\Vell\Fuzz, odd: the INI file values.ini), the rest is the
// backup file. A restore may write nothing but values below the base and
// the files of the Files patterns in the editor's folder. What it wrote must
// survive a backup and a restore of that backup unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FuzzSandbox.h"
#include "IniFile.h"
#include "SettingsBackup.h"
#include "SetupApp.h"
#include "ValueStore.h"
#include "kernel/Files.h"
#include "kernel/Utf.h"

namespace {

const fuzz::Sandbox g_sandbox;

}  // namespace

CSetupApp theApp;

namespace {

namespace fs = std::filesystem;

const char16_t kKey[] = u"Software\\Vell\\Fuzz";
const char16_t kPatterns[] = u"effects.data|*.vdl|set?.txt";

fs::path Folder() { return g_sandbox.ProgramDir(); }
fs::path IniBase() { return g_sandbox.Root() / "values.ini"; }

// The names of the subkeys of HKCU\path.
std::vector<CString> Subkeys(LPCTSTR path) {
    std::vector<CString> names;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    TCHAR name[1024];
    for (DWORD i = 0;; ++i) {
        DWORD size = 1024;
        if (RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name);
    }
    RegCloseKey(key);
    return names;
}

// Nothing outside the base key, nothing but backed-up files in the folder,
// and nothing beside the folder and the INI base.
void CheckPlaces() {
    for (const auto& [path, only] : {std::pair{u"", u"Software"}, {u"Software", u"Vell"}, {u"Software\\Vell", u"Fuzz"}})
        for (const CString& name : Subkeys(path))
            if (name.CompareNoCase(only) != 0) std::abort();
    for (const fs::directory_entry& e : fs::directory_iterator(g_sandbox.Root()))
        if (e.path() != g_sandbox.Home() && e.path() != Folder() && e.path() != IniBase()) std::abort();
    for (const fs::directory_entry& e : fs::directory_iterator(Folder())) {
        const std::string name = e.path().filename().string();
        if (name == "vellzip.so" || name == "vellimg.so") continue;
        const std::u16string wide = vell::FromUtf8(name);
        bool matched = false;
        for (const char16_t* pattern : {u"effects.data", u"*.vdl", u"set?.txt"}) matched |= vell::MatchWildcard(pattern, wide);
        if (!e.is_regular_file() || !matched) std::abort();
    }
}

// The values of the sections below the base (what a backup holds):
// section -> value name -> type and data.
using Snapshot = std::map<CString, std::map<CString, std::pair<DWORD, std::vector<BYTE>>>>;

Snapshot Values() {
    Snapshot values;
    for (const CString& section : Subkeys(CString(kKey))) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, CString(kKey) + u"\\" + section, 0, KEY_READ, &key) != ERROR_SUCCESS)
            continue;
        DWORD maxName = 0, maxData = 0;
        RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName, &maxData, nullptr,
                        nullptr);
        std::vector<TCHAR> name(maxName + 1);
        for (DWORD i = 0;; ++i) {
            DWORD nameSize = DWORD(name.size()), type = 0, dataSize = maxData;
            std::vector<BYTE> bytes(maxData);
            if (RegEnumValue(key, i, name.data(), &nameSize, nullptr, &type, bytes.data(), &dataSize) != ERROR_SUCCESS)
                break;
            bytes.resize(dataSize);
            values[section][CString(name.data())] = {type, bytes};
        }
        RegCloseKey(key);
    }
    return values;
}

// A backup names what it leaves out in a comment: the name on one line, without a file mark.
bool NamedAsLeftOut(const CString& backup, CString name) {
    name.Replace(u'\r', u' ');
    name.Replace(u'\n', u' ');
    name.Replace(u"[[FILE:", u"[FILE:");
    return backup.Find(u"; unsupported value for " + name + u"\r\n") >= 0 ||
           backup.Find(u"; unsupported type for " + name + u"\r\n") >= 0;
}

void Reset() {
    RegDeleteKey(HKEY_CURRENT_USER, u"Software");
    std::error_code ec;
    fs::remove(IniBase(), ec);
    for (const fs::directory_entry& e : fs::directory_iterator(Folder()))
        if (e.path().filename() != "vellzip.so" && e.path().filename() != "vellimg.so") fs::remove_all(e.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Reset();
    const bool ini = data[0] & 1;
    const std::u16string file = fuzz::Sandbox::Write(g_sandbox.Root() / "backup.vsb", data + 1, size - 1);
    CString text;
    const bool read = CIniFile::ReadTextFile(file.c_str(), text, 0);
    fs::remove(g_sandbox.Root() / "backup.vsb");
    if (!read) std::abort();

    CValueStore store;
    store.SetEntryBase(ini ? CString(vell::FromUtf8(IniBase().string())) : u"HKCU," + CString(kKey),
                       CString(vell::FromUtf8(Folder().string() + "/setup.ini")));
    CSettingsBackup backup;
    backup.m_present = TRUE;
    backup.m_files = kPatterns;
    backup.m_folder = CString(vell::FromUtf8(Folder().string()));
    backup.Restore(text, store);
    CheckPlaces();

    // The settings alone, backed up, restored from scratch and backed up
    // again: what the backup does not name as left out comes back unchanged.
    CSettingsBackup settings;
    settings.m_folder = backup.m_folder;
    const CString first = settings.Build(store);
    const Snapshot before = ini ? Snapshot() : Values();
    Reset();
    store.ReloadIniBase();
    settings.Restore(first, store);
    if (ini) {
        if (settings.Build(store) != first) std::abort();
        return 0;
    }
    const Snapshot after = Values();
    for (const auto& [section, values] : after)
        for (const auto& [name, value] : values)
            if (!before.count(section) || !before.at(section).count(name)) std::abort();
    for (const auto& [section, values] : before)
        for (const auto& [name, value] : values) {
            auto s = after.find(section);
            const bool back = s != after.end() && s->second.count(name) && s->second.at(name) == value;
            // A section whose name cannot stand in a header line is left out whole.
            const bool sectionLeftOut = section.FindOneOf(u"\r\n") >= 0 || section.Find(u"[[FILE:") >= 0;
            if (!back && !sectionLeftOut && !NamedAsLeftOut(first, name)) std::abort();
        }
    return 0;
}
