// ButtonSettings.cpp: the key a button setting binds to the screen toggle.
#include "keys/ButtonSettings.h"

#include "ButtonAction.h"

// Checks sizes because the action arrays may be short or empty. An application slot maps to its
// key by 0xB8 + slot, so slot 9 gives 0xC1; user buttons are searched from the end.
UINT ButtonSettings::GetScreenToggleKey() const {
    const BYTE toggle = ActionScreenToggle;
    if (m_buttonActions.GetSize() > SlotSelect && m_buttonActions[SlotSelect] == toggle) return 13;
    for (int slot = SlotAppButton1; slot < m_buttonActions.GetSize(); ++slot)
        if (m_buttonActions[slot] == toggle) return UINT(0xB8 + slot);
    for (int i = m_userButtonActions.GetSize() - 1; i >= 0; --i)
        if (m_userButtonActions[i] == toggle) return m_userButtonCodes[i];
    return 0;
}
