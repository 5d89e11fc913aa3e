// HeldMessages.cpp: the commands and texts that wait for the frame.
#include "frame/HeldMessages.h"

#include <string_view>
#include <utility>

#include "frame/IHeldMessagesHost.h"
#include "PlayerMessages.h"
#include "playback/ErrorList.h"
#include "resources/TextIds.h"
#include "text/Translate.h"

BOOL CHeldMessages::HoldsTexts() const { return m_host.WaitWindowWorks() || !m_startedUp; }

BOOL CHeldMessages::HoldCommand(const MSG& msg) {
    if (msg.message != WM_COMMAND || !m_host.WaitWindowWorks()) return FALSE;
    m_held.push_back({msg.message, msg.wParam, msg.lParam, CString()});
    return TRUE;
}

void CHeldMessages::TakeCopyData(const COPYDATASTRUCT* record) {
    if (!record) return;
    // The text ends at its NUL, and never beyond the data that came.
    size_t limit = record->lpData ? record->cbData / sizeof(WCHAR) : 0;
    const WCHAR* data = static_cast<const WCHAR*>(record->lpData);
    size_t length = 0;
    while (length < limit && data[length]) ++length;
    // A long hand-over comes in parts: the text runs once it is whole.
    CString text;
    switch (m_parts.Take(record->dwData, std::u16string_view(data ? data : u"", length), &text)) {
    case CHandOverParts::Pending: return;
    case CHandOverParts::Refused: {
        CString error;
        error.Format(Translate(IDS_HAND_OVER_REFUSED), int(CHandOverParts::kMaxTextChars));
        AddError(error);
        return;
    }
    case CHandOverParts::Whole: break;
    }
    m_texts.push_back(std::move(text));
    m_host.PostToWindow(WM_PLAYER_HELDTEXT, 0, 0);
}

void CHeldMessages::RunNextText() {
    if (m_texts.empty()) return;
    CString text = m_texts.front();
    m_texts.erase(m_texts.begin());
    if (HoldsTexts())
        m_held.push_back({WM_COPYDATA, 0, 0, text});
    else
        m_host.RunText(text);
}

void CHeldMessages::Release() {
    std::vector<Held> held;
    held.swap(m_held);
    size_t texts = 0;
    for (const Held& m : held) {
        if (m.message == WM_COPYDATA) {
            // Ahead of texts that came later and still wait for their post.
            m_texts.insert(m_texts.begin() + ptrdiff_t(texts++), m.text);
            m_host.PostToWindow(WM_PLAYER_HELDTEXT, 0, 0);
        } else {
            m_host.PostToWindow(m.message, m.wParam, m.lParam);
        }
    }
}
