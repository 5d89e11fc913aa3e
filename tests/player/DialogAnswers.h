// DialogAnswers.h: answers a test gives to the player's dialogs in place of
// the user, through the platform's dialog hook (afx/DialogHook.h).
//
//   DialogAnswers::Queue<CDlgFavName>(IDOK, [](CDlgFavName& d) { d.m_name = u"Jazz"; });
//
// The next dialog that is a D (its class or one derived from it) takes the
// first answer queued for D: the fill sets its members as the user would and
// the result ends it, without a window. A dialog with nothing queued for it
// runs for real. Runs<D>() counts the answers D's dialogs took.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <typeindex>
#include <optional>

#include "afx/Dialog.h"
#include "afx/DialogHook.h"

class DialogAnswers {
public:
    template <class D>
    static void Queue(INT_PTR result, std::function<void(D&)> fill = nullptr) {
        State& s = Get();
        std::lock_guard<std::mutex> g(s.lock);
        Kind& kind = s.kinds[typeid(D)];
        if (!kind.is) kind.is = [](CDialog& d) { return dynamic_cast<D*>(&d) != nullptr; };
        kind.answers.push_back([result, fill](CDialog& d) {
            if (fill) fill(dynamic_cast<D&>(d));
            return result;
        });
        if (!s.hooked) {
            vell::test::SetDialogHook([](CDialog& d, UINT) { return Answer(d); });
            s.hooked = true;
        }
    }
    template <class D>
    static int Runs() {
        State& s = Get();
        std::lock_guard<std::mutex> g(s.lock);
        auto found = s.kinds.find(typeid(D));
        return found == s.kinds.end() ? 0 : found->second.runs;
    }
    // Forgets answers and counts and takes the hook away.
    static void Reset() {
        State& s = Get();
        std::lock_guard<std::mutex> g(s.lock);
        s.kinds.clear();
        if (s.hooked) vell::test::SetDialogHook(nullptr);
        s.hooked = false;
    }

private:
    struct Kind {
        std::function<bool(CDialog&)> is;
        std::deque<std::function<INT_PTR(CDialog&)>> answers;
        int runs = 0;
    };
    struct State {
        std::mutex lock;
        std::map<std::type_index, Kind> kinds;
        bool hooked = false;
    };
    static State& Get() {
        static State state;
        return state;
    }
    static std::optional<INT_PTR> Answer(CDialog& dialog) {
        std::function<INT_PTR(CDialog&)> answer;
        {
            State& s = Get();
            std::lock_guard<std::mutex> g(s.lock);
            for (auto& [type, kind] : s.kinds) {
                if (kind.answers.empty() || !kind.is(dialog)) continue;
                answer = std::move(kind.answers.front());
                kind.answers.pop_front();
                ++kind.runs;
                break;
            }
        }
        if (!answer) return std::nullopt;
        return answer(dialog);  // outside the lock: the fill may queue more
    }
};
