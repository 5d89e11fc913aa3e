// StandInDialogs.cpp: queued outcomes of the stand-in dialogs.
#include "dialogs/StandInDialogs.h"

#include <deque>
#include <map>
#include <mutex>

namespace {

// Keeps, per dialog class, a queue of scripted outcomes and a run counter, both in one
// function-local static guarded by its mutex. Push appends, Pop counts the run and takes from the
// front, and Reset empties both maps.
struct Outcomes {
    std::mutex lock;
    std::map<std::type_index, std::deque<std::function<int(void*)>>> queued;
    std::map<std::type_index, int> runs;
};

Outcomes& State() {
    static Outcomes state;
    return state;
}

}  // namespace

void CStandInDialogs::Reset() {
    std::lock_guard<std::mutex> g(State().lock);
    State().queued.clear();
    State().runs.clear();
}

void CStandInDialogs::Push(std::type_index type, std::function<int(void*)> outcome) {
    std::lock_guard<std::mutex> g(State().lock);
    State().queued[type].push_back(std::move(outcome));
}

int CStandInDialogs::Pop(std::type_index type, void* dialog) {
    std::function<int(void*)> outcome;
    {
        std::lock_guard<std::mutex> g(State().lock);
        // Counted before the queue is looked at, so a run that falls back to IDCANCEL counts too.
        ++State().runs[type];
        auto& q = State().queued[type];
        if (q.empty()) return IDCANCEL;
        outcome = std::move(q.front());
        q.pop_front();
    }
    // Called after the lock is released: the mutex is not recursive, so an outcome that queues or
    // runs another dialog would otherwise deadlock.
    return outcome(dialog);
}

int CStandInDialogs::RunCount(std::type_index type) {
    std::lock_guard<std::mutex> g(State().lock);
    return State().runs[type];
}
