// CheckTable.h: a table of checks, each named by what it checks: every row
// runs, with its name in the trace of any failure.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vtest {

struct NamedCheck {
    const char* what;
    std::function<void()> check;
};

inline void RunChecks(const std::vector<NamedCheck>& rows) {
    for (const NamedCheck& row : rows) {
        SCOPED_TRACE(row.what);
        row.check();
    }
}

}  // namespace vtest
