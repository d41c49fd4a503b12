// The program's message box, in the window's dark look: the system's message
// box stays light beside the dark window. It keeps what users rely on in the
// system's box: Enter presses the focused or default button, Y and N answer a
// question, Esc and the close button mean OK where OK is the only answer and
// nothing in a question, Tab moves between the buttons, Ctrl+C copies the
// caption and the text, and the system's sound plays.
#pragma once

#include <windows.h>

#include <string_view>

enum class MessageBoxKind {
  Notice,   // OK, no icon
  Question, // Yes and No, the question icon, Yes the default
  Error,    // OK, the error icon
};

enum class MessageBoxAnswer { Ok, Yes, No };

// How the box draws its text with DrawTextW: wrapped at its width, a word too
// long for a line broken, and an ampersand shown as it is.
constexpr UINT MessageTextFormat =
    DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX;

// Shows the box modally, owned by owner (or by no window), centred on the owner
// or, without one, on the primary monitor, and scaled for the owner's monitor.
// Returns the button pressed. Throws Failure when the box cannot be made.
MessageBoxAnswer DarkMessageBox(HWND owner, MessageBoxKind kind, std::u16string_view caption,
                                std::u16string_view text);
