// TextUrl.cpp: text downloads through the platform's URL reader.
#include "text/TextUrl.h"

#include <string>

#include "registry/Registry.h"
#include "net/UrlReader.h"
#include "kernel/Utf.h"
#include "kernel/WideString.h"

namespace {

// The player's own setting; the editor writes it for the player.
const char16_t kPlayerSettingsKey[] = u"Software\\Vell\\VellPlayer\\Settings";

std::string ProxySetting() {
    CString proxy;
    if (!vell::RegReadString(HKEY_CURRENT_USER, kPlayerSettingsKey, u"Proxy", proxy)) return std::string();
    proxy.Trim();
    return vell::ToUtf8(proxy.Str());
}

}  // namespace

BOOL ReadTextURL(LPCTSTR url, CString& out, UINT codePage) {
    if (!url || !*url) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return FALSE;
    }
    std::string body;
    long status = 0;
    if (!vell::ReadUrl(vell::ToUtf8(url), ProxySetting(), "VellPlayer", MAX_TEXT_URL_BYTES, body, status,
                       TEXT_URL_CONNECT_TIMEOUT_MS, TEXT_URL_TOTAL_TIMEOUT_MS))
        return FALSE;
    // Only http(s) answers carry a status that can refuse the text.
    if (wcsncmp(url, u"http", 4) == 0 && status != 200) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    out = CString(vell::DecodeTextBytes(body, codePage));
    return TRUE;
}
