// FakeConfig.cpp: a configuration plug-in for the editor's tests. It keeps
// the pushed values as a plug-in does, hands them back on the Get exports,
// logs every call by name (list exports and Set exports with their counts)
// and acts so that a pull shows: InitData adds "Fake,Added" = 7, a dialog
// export sets "Fake,Dialog" = 1, Check refuses while "Fake,Refuse" is set
// and removes "Fake,Added". The test reads the log through FakeConfigLog.
#include <map>
#include <string>
#include <vector>

#include "ConfigDllExports.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_log;
std::map<std::u16string, std::u16string> g_strings;
std::map<std::u16string, DWORD> g_dwords;
std::vector<std::u16string> g_keyCopies, g_valueCopies, g_dwordKeyCopies;
std::vector<LPWSTR> g_keyPtrs, g_valuePtrs, g_dwordKeyPtrs;
std::vector<DWORD> g_dwordCopies;

void Log(const std::string& call) { g_log += call + ";"; }

bool EndsWith(const std::u16string& s, const std::u16string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The key of the map that ends with the relative location, or none.
const std::u16string* FindDWord(const std::u16string& tail) {
    for (auto& [key, value] : g_dwords)
        if (EndsWith(key, tail)) return &key;
    return nullptr;
}

void List(const char* name, int* count, LPCWSTR** names, DWORD** values, std::vector<LPCWSTR> n, std::vector<DWORD> v) {
    static std::vector<LPCWSTR> s_names;
    static std::vector<DWORD> s_values;
    Log(name);
    s_names = std::move(n);
    s_values = std::move(v);
    *count = (int)s_names.size();
    *names = s_names.data();
    *values = s_values.data();
}

std::u16string g_base;

}  // namespace

FAKE_EXPORT const char* FakeConfigLog() { return g_log.c_str(); }
FAKE_EXPORT void FakeConfigClearLog() { g_log.clear(); }

FAKE_EXPORT void SetBaseData(LPCWSTR base, HWND) {
    g_base = base ? base : u"";
    Log("SetBaseData");
}
FAKE_EXPORT void SetColorsDlg(COLORREF, COLORREF, COLORREF, COLORREF, COLORREF, COLORREF, COLORREF) {
    Log("SetColorsDlg");
}
FAKE_EXPORT void Init() { Log("Init"); }
FAKE_EXPORT void InitData() {
    Log("InitData");
    g_dwords[g_base + u"\\Fake,Added"] = 7;
}
FAKE_EXPORT void Exit() { Log("Exit"); }
FAKE_EXPORT BOOL Check() {
    Log("Check");
    if (FindDWord(u"\\Fake,Refuse")) return FALSE;
    if (const std::u16string* added = FindDWord(u"\\Fake,Added")) g_dwords.erase(*added);
    return TRUE;
}

FAKE_EXPORT void SetStringValues(int count, LPCWSTR* keys, LPCWSTR* values) {
    Log("SetStringValues " + std::to_string(count));
    g_strings.clear();
    for (int i = 0; i < count; ++i) g_strings[keys[i]] = values[i];
}
FAKE_EXPORT void SetDWordValues(int count, LPCWSTR* keys, const DWORD* values) {
    Log("SetDWordValues " + std::to_string(count));
    g_dwords.clear();
    for (int i = 0; i < count; ++i) g_dwords[keys[i]] = values[i];
}
FAKE_EXPORT void GetStringValues(int* count, LPWSTR** keys, LPWSTR** values) {
    Log("GetStringValues");
    g_keyCopies.clear();
    g_valueCopies.clear();
    for (auto& [key, value] : g_strings) {
        g_keyCopies.push_back(key);
        g_valueCopies.push_back(value);
    }
    g_keyPtrs.clear();
    g_valuePtrs.clear();
    for (size_t i = 0; i < g_keyCopies.size(); ++i) {
        g_keyPtrs.push_back(g_keyCopies[i].data());
        g_valuePtrs.push_back(g_valueCopies[i].data());
    }
    *count = (int)g_keyPtrs.size();
    *keys = g_keyPtrs.data();
    *values = g_valuePtrs.data();
}
FAKE_EXPORT void GetDWordValues(int* count, LPWSTR** keys, DWORD** values) {
    Log("GetDWordValues");
    // The string copies go with this call, as a real plug-in frees them here.
    g_keyCopies.assign(g_keyCopies.size(), u"freed");
    g_dwordKeyCopies.clear();
    g_dwordCopies.clear();
    for (auto& [key, value] : g_dwords) {
        g_dwordKeyCopies.push_back(key);
        g_dwordCopies.push_back(value);
    }
    g_dwordKeyPtrs.clear();
    for (auto& key : g_dwordKeyCopies) g_dwordKeyPtrs.push_back(key.data());
    *count = (int)g_dwordKeyPtrs.size();
    *keys = g_dwordKeyPtrs.data();
    *values = g_dwordCopies.data();
}

FAKE_EXPORT void ListSkins(int* count, LPCWSTR** names, DWORD** values) {
    List("ListSkins", count, names, values, {u"VellVista", u"Dark"}, {0, 1});
}
FAKE_EXPORT void ListSkinsUpdate() { Log("ListSkinsUpdate"); }
FAKE_EXPORT void ListScreens(int* count, LPCWSTR** names, DWORD** values) {
    List("ListScreens", count, names, values, {u"Portrait", u"Landscape"}, {1, 2});
}
FAKE_EXPORT void ListScreensUpdate() { Log("ListScreensUpdate"); }
FAKE_EXPORT void ListPresets(int* count, LPCWSTR** names, DWORD** values) {
    List("ListPresets", count, names, values, {u"No preset", u"Rock"}, {0xFFFFFFFF, 0});
}
FAKE_EXPORT void ListButtons(int* count, LPCWSTR** names, DWORD** values) {
    List("ListButtons", count, names, values, {u"Any key", u"Button 1"}, {0, 0xC1});
}

#define FAKE_DIALOG(name)                          \
    FAKE_EXPORT void name() {                      \
        Log(#name);                                \
        g_dwords[g_base + u"\\Fake,Dialog"] = 1;   \
    }
FAKE_DIALOG(ExtButtons)
FAKE_DIALOG(ExtAssociations)
FAKE_DIALOG(ExtPlugIns)
FAKE_DIALOG(ExtScreens)
FAKE_DIALOG(ExtOpenDlg)
