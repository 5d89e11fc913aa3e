// HandOverParts.cpp: a hand-over text in messages of at most 64 KB.
#include "HandOverParts.h"

#include <algorithm>

#include "kernel/KernelObject.h"
#include "kernel/Sync.h"
#include "kernel/Time.h"

namespace {

// Carries one text between processes as WM_COPYDATA messages and joins it again on the other side.
// Send cuts the text and passes each piece to SendPart, which copies it so that it ends in a NUL
// and waits no longer than the deadline shared by the pieces. On the receiving side Take is called
// once per message, in order, and keeps the gathered text in the object until the last part
// arrives.
BOOL SendPart(HWND window, ULONG_PTR mark, const char16_t* text, size_t length, DWORD deadline) {
    std::u16string part(text, length);
    COPYDATASTRUCT data{mark, DWORD((length + 1) * sizeof(WCHAR)), part.data()};
    const DWORD left = CHandOverParts::Remaining(deadline);
    return SendMessageTimeout(window, WM_COPYDATA, 0, (LPARAM)&data, SMTO_NORMAL, left, nullptr) != 0;
}

}  // namespace

DWORD CHandOverParts::Remaining(DWORD deadline) {
    // The signed difference stays right when the tick count wraps: deadline 0x10 at tick
    // 0xFFFFFFF0 leaves 32 ms.
    const LONG left = LONG(deadline - GetTickCount());
    return left > 0 ? DWORD(left) : 0;
}

BOOL CHandOverParts::Send(HWND window, const CString& text, DWORD deadline) {
    const std::u16string& all = text.Str();
    if (all.size() <= size_t(kPartChars)) return SendPart(window, 0, all.data(), all.size(), deadline);
    // One sender's parts at a time, whichever player they go to.
    HANDLE lock = CreateMutex(nullptr, FALSE, u"VellPlayer hand-over");
    if (!lock) return FALSE;
    const DWORD wait = WaitForSingleObject(lock, Remaining(deadline));
    // An abandoned mutex is owned by the waiter too, so a sender that died while holding it does
    // not block later ones.
    BOOL sent = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    for (size_t at = 0; sent && at < all.size(); at += kPartChars) {
        const size_t length = std::min(all.size() - at, size_t(kPartChars));
        // 70000 characters go as 32767 first, 32767 further and 4466 last. The text is longer than
        // one part here, so the first is never also the last.
        const ULONG_PTR mark = at == 0 ? kFirstPart : at + length == all.size() ? kLastPart : kMorePart;
        sent = SendPart(window, mark, all.data() + at, length, deadline);
    }
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) ReleaseMutex(lock);
    CloseHandle(lock);
    return sent;
}

CHandOverParts::Result CHandOverParts::Take(ULONG_PTR dwData, std::u16string_view part, CString* text) {
    if (dwData != kFirstPart && dwData != kMorePart && dwData != kLastPart) {
        *text = CString(part);
        return Whole;
    }
    if (dwData == kFirstPart) {
        m_gathered.clear();
        m_overflow = false;
    }
    // Once over the limit, the swap frees the memory, which clear would keep. Later parts are then
    // dropped until the last one reports Refused.
    if (!m_overflow && m_gathered.size() + part.size() > kMaxTextChars) {
        m_overflow = true;
        std::u16string().swap(m_gathered);
    }
    if (!m_overflow) m_gathered.append(part);
    if (dwData != kLastPart) return Pending;
    const bool refused = m_overflow;
    m_overflow = false;
    *text = CString(std::move(m_gathered));
    m_gathered.clear();
    return refused ? Refused : Whole;
}
