// StringPrinting.h: shows CString values readably (as UTF-8) in test failure messages.
#pragma once

#include <ostream>

#include "kernel/CString.h"
#include "kernel/Utf.h"

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << vell::ToUtf8(s.Str()) << '"'; }
