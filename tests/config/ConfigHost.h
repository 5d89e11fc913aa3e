// ConfigHost.h: drives vpconfig.so as the settings editor does. The plug-in
// and vellzip.so are copied into a module folder of the test's own (the
// plug-in finds its files beside its own file), loaded from there and bound
// by name. The exports are declared here from the interface as the editor
// knows it, not from the plug-in's header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VellAfx.h"
#include "kernel/Utf.h"

namespace config_test {

using Strings = std::map<std::u16string, std::u16string>;
using DWords = std::map<std::u16string, uint32_t>;
using List = std::vector<std::pair<std::u16string, uint32_t>>;

extern "C" {
typedef void (*SetBaseDataFn)(const char16_t* base, HWND owner);
typedef void (*SetColorsDlgFn)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
typedef void (*SetStringValuesFn)(int32_t n, const char16_t* const* keys, const char16_t* const* values);
typedef void (*SetDWordValuesFn)(int32_t n, const char16_t* const* keys, const uint32_t* values);
typedef void (*GetStringValuesFn)(int32_t* n, char16_t*** keys, char16_t*** values);
typedef void (*GetDWordValuesFn)(int32_t* n, char16_t*** keys, uint32_t** values);
typedef void (*ListFn)(int32_t* n, const char16_t*** names, uint32_t** values);
typedef void (*PlainFn)(void);
typedef int32_t (*CheckFn)(void);
}

inline std::string U8(const std::u16string& s) { return vell::ToUtf8(s); }

// The player's entry base in the editor's description.
inline const char16_t* kBase = u"HKCU,Software\\Vell\\VellPlayer";
inline std::u16string Key(const std::u16string& relative) { return std::u16string(kBase) + u"\\" + relative; }

class ConfigHost {
public:
    // A module folder with the plug-in, the unzip library and the given files.
    explicit ConfigHost(const std::map<std::string, std::string>& files = {}) {
        folder = vtest::MakeTempSubdir("vpconfig");
        for (const char* lib : {"vpconfig.so", "vellzip.so"})
            std::filesystem::copy_file(std::string(VELL_BIN_DIR) + "/" + lib, folder + "/" + lib);
        for (auto& [name, bytes] : files) vtest::WriteWholeFile(folder + "/" + name, bytes);
    }
    ~ConfigHost() { Unload(); }

    void Load() {
        module = LoadLibraryW(CString((folder + "/vpconfig.dll").c_str()));
        ASSERT_NE(module, nullptr);
    }
    void Unload() {
        if (module) FreeLibrary(module);
        module = nullptr;
    }
    template <class Fn>
    Fn Bind(const char* name) {
        auto fn = reinterpret_cast<Fn>(GetProcAddress(module, name));
        EXPECT_NE(fn, nullptr) << name;
        return fn;
    }

    // The editor's start: SetBaseData, SetColorsDlg, Init, then push, InitData, pull.
    void Start(const char16_t* base = kBase, HWND owner = nullptr) {
        Load();
        Bind<SetBaseDataFn>("SetBaseData")(base, owner);
        Bind<SetColorsDlgFn>("SetColorsDlg")(RGB(1, 2, 3), 0, 0, 0, RGB(255, 255, 255), 0, RGB(200, 200, 200));
        Call("Init");
        Push();
        Call("InitData");
        Pull();
    }
    void Stop() {
        Call("Exit");
        Unload();
    }
    void Call(const char* name) { Bind<PlainFn>(name)(); }

    // The editor's pending values pushed in, and replaced by what the plug-in hands back.
    void Push() {
        std::vector<const char16_t*> keys, values;
        for (auto& [k, v] : strings) {
            keys.push_back(k.c_str());
            values.push_back(v.c_str());
        }
        Bind<SetStringValuesFn>("SetStringValues")((int32_t)keys.size(), keys.data(), values.data());
        std::vector<const char16_t*> dkeys;
        std::vector<uint32_t> dvalues;
        for (auto& [k, v] : dwords) {
            dkeys.push_back(k.c_str());
            dvalues.push_back(v);
        }
        Bind<SetDWordValuesFn>("SetDWordValues")((int32_t)dkeys.size(), dkeys.data(), dvalues.data());
    }
    void Pull() {
        int32_t n = -1;
        char16_t** keys = nullptr;
        char16_t** values = nullptr;
        Bind<GetStringValuesFn>("GetStringValues")(&n, &keys, &values);
        strings.clear();
        CheckEmpty(n, keys, values);
        for (int32_t i = 0; i < n; ++i) strings[keys[i]] = values[i];
        uint32_t* dvalues = nullptr;
        keys = nullptr;
        Bind<GetDWordValuesFn>("GetDWordValues")(&n, &keys, &dvalues);
        dwords.clear();
        CheckEmpty(n, keys, dvalues);
        for (int32_t i = 0; i < n; ++i) dwords[keys[i]] = dvalues[i];
    }
    // Push and a list export, its result copied.
    List ListOf(const char* name) {
        Push();
        int32_t n = -1;
        const char16_t** names = nullptr;
        uint32_t* values = nullptr;
        Bind<ListFn>(name)(&n, &names, &values);
        CheckEmpty(n, names, values);
        List list;
        for (int32_t i = 0; i < n; ++i) list.emplace_back(names[i], values[i]);
        return list;
    }
    // Push, an export, pull: a dialog or an Update export.
    void Run(const char* name) {
        Push();
        Call(name);
        Pull();
    }
    int32_t Check() {
        Push();
        const int32_t allowed = Bind<CheckFn>("Check")();
        Pull();
        return allowed;
    }
    std::u16string DWordsText() const {
        std::u16string text;
        for (auto& [k, v] : dwords) text += k + u"=" + vell::FromUtf8(std::to_string(v)) + u";";
        return text;
    }

    std::string folder;
    HMODULE module = nullptr;
    Strings strings;
    DWords dwords;

private:
    template <class A, class B>
    static void CheckEmpty(int32_t n, A* a, B* b) {
        ASSERT_GE(n, 0);
        if (n == 0) {
            EXPECT_EQ(a, nullptr);
            EXPECT_EQ(b, nullptr);
        } else {
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
        }
    }
};

// Runs the thread's messages until done() holds; false when it did not
// within capMs of real time (a hang, not a time the test waits for).
bool PumpUntil(const std::function<bool()>& done, int capMs = 30000);

// Runs drive(dialog) once the next modal window (a dialog or message box of
// the plug-in) is active, from inside its loop.
class ModalDriver {
public:
    ModalDriver();
    ~ModalDriver();
    void Next(std::function<void(HWND dialog)> drive);
    bool ran = false;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT message, WPARAM w, LPARAM l);
    HWND m_hWnd = nullptr;
    HWND m_last = nullptr;
    std::function<void(HWND)> m_drive;
};

// The text of a window.
std::u16string WindowText(HWND window);

}  // namespace config_test

namespace config_test {

// Runs the steps one after another, each on the next window that becomes
// active (a dialog, a nested dialog, a message box, or the dialog again
// after its message box closed). done counts the steps that ran.
class Script {
public:
    explicit Script(std::vector<std::function<void(HWND)>> steps) : m_steps(std::move(steps)) { Arm(); }
    size_t done = 0;

private:
    void Arm() {
        if (done >= m_steps.size()) return;
        m_driver.Next([this](HWND window) {
            const size_t step = done++;
            Arm();
            m_steps[step](window);
        });
    }
    std::vector<std::function<void(HWND)>> m_steps;
    ModalDriver m_driver;
};

// The rows of a list box and the entries of a combo box.
std::vector<std::u16string> ListRows(HWND list);
std::vector<std::u16string> ComboEntries(HWND combo);
std::u16string ComboSelection(HWND combo);
// Selects a row or an entry as the user does, with the notification.
void SelectRow(HWND dialog, int listId, int row);
void ChooseEntry(HWND dialog, int comboId, const std::u16string& text);
void Command(HWND dialog, int id);

}  // namespace config_test
