// SetupTestSupport.h: what the editor's tests share: text in UTF-8 for
// messages, a registry base of the test's own, and an entry context whose
// plug-in lists are fixed and counted.
#pragma once

#include <string>

#include "SetupEntryList.h"
#include "TestSupport.h"
#include "ValueStore.h"
#include "kernel/Utf.h"

inline std::string Utf8(const CString& s) { return vell::ToUtf8(s.Str()); }
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << Utf8(s) << '"'; }

// A registry key below HKCU of this test alone ("Software\VellTest\<name>").
inline CString TestKey(const char* name) { return CString(u"Software\\VellTest\\") + CString(name); }

class CFixedContext : public CSetupEntryContext {
public:
    CValueStore& GetStore() override { return store; }
    // The list "Portrait"=1, "Landscape"=2 for every export name.
    void ListFromDll(LPCTSTR exportName, CStringArray& names, CDWordArray& values) override {
        ++listCalls;
        names.Add(u"Portrait");
        values.Add(1);
        names.Add(u"Landscape");
        values.Add(2);
    }
    CValueStore store;
    int listCalls = 0;
};
