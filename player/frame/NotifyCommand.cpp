// NotifyCommand.cpp: the Notify commands' names and numbers.
#include "frame/NotifyCommand.h"

namespace {

// The number after a command's name of prefixLength characters and its
// separator; FALSE when there are no digits.
BOOL NumberAfter(const CString& text, int prefixLength, int* value) {
    CString rest = text.Mid(prefixLength);
    if (!rest.IsEmpty() && !(rest[0] >= u'0' && rest[0] <= u'9') && rest[0] != u'-') rest = rest.Mid(1);
    int digits = rest.GetLength() > 0 && rest[0] == u'-' ? 1 : 0;
    if (digits >= rest.GetLength() || rest[digits] < u'0' || rest[digits] > u'9') return FALSE;
    *value = _ttoi(rest);
    return TRUE;
}

}  // namespace

NotifyCommand NotifyCommand::Parse(const CString& text) {
    struct Name {
        const char16_t* name;
        Kind kind;
    };
    static constexpr Name kWhole[] = {{u"NotifyWakeUp", WakeUp}, {u"NotifyAlert", Alert}, {u"NotifyToday", Today},
                                      {u"NotifyOpen", Open},     {u"NotifyPlay", Play},   {u"NotifyStop", Stop}};
    for (const Name& n : kWhole)
        if (text == n.name) return {n.kind, 0};
    NotifyCommand command;
    if (text.Left(12) == u"NotifySetPos" && NumberAfter(text, 12, &command.value)) command.kind = SetPos;
    if (text.Left(15) == u"NotifySetPreamp" && NumberAfter(text, 15, &command.value)) command.kind = SetPreamp;
    return command;
}
