// Text put on the clipboard, as Ctrl+C in a message box does.
#pragma once

#include <windows.h>

#include <string_view>

// Replaces the clipboard's contents with the text (CF_UNICODETEXT). Throws
// Failure when the clipboard cannot be had, as when another program holds it.
void PutTextOnClipboard(HWND owner, std::u16string_view text);
