// StandInDialogs.h: the outcome of the player's dialogs that only exist as
// their members so far. DoModal shows nothing: it returns IDCANCEL, or the
// outcome a test queued for the next dialog of that class (which may fill
// its members first). Each dialog's runs are counted.
#pragma once

#include <functional>
#include <typeindex>

#include "controls/WinDialog.h"

class CStandInDialogs {
public:
    template <class D>
    static void Queue(int result, std::function<void(D&)> fill = nullptr) {
        Push(typeid(D), [result, fill](void* dialog) {
            if (fill) fill(*static_cast<D*>(dialog));
            return result;
        });
    }
    template <class D>
    static int Run(D& dialog) {
        return Pop(typeid(D), &dialog);
    }
    template <class D>
    static int Runs() {
        return RunCount(typeid(D));
    }
    // Forgets queued outcomes and counts.
    static void Reset();

private:
    static void Push(std::type_index type, std::function<int(void*)> outcome);
    static int Pop(std::type_index type, void* dialog);
    static int RunCount(std::type_index type);
};
