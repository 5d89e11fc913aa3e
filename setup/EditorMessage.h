// EditorMessage.h: the editor's message boxes. Every question and message of
// the editor goes through EditorMessageBox, so that a test can answer them
// (SetEditorMessageAnswer) instead of a user.
#pragma once

#include <functional>

#include "VellAfx.h"

// The system message box over owner (null: none); the button chosen.
int EditorMessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);

// Answers every message box with the function's result, without showing it;
// null shows them again.
using EditorMessageAnswer = std::function<int(const CString& text, const CString& caption, UINT type)>;
void SetEditorMessageAnswer(EditorMessageAnswer answer);
