// The clipboard's picture: a device-independent bitmap (CF_DIB or CF_DIBV5),
// or a PNG file under the registered format "PNG", which many programs put on
// the clipboard alone. Both go through the program's own picture decoder: a
// DIB is a BMP file without its file header.
#pragma once

#include "Picture.h"

#include <windows.h>

#include <string>
#include <string_view>

// True when the clipboard offers a picture in one of those formats, or as a
// bitmap (CF_BITMAP), from which Windows makes a DIB.
bool ClipboardHasPicture();

// The clipboard's picture at 32 bits. Throws Failure with
// Messages::ClipboardUnreadable() when the clipboard cannot be opened (another
// program holds it), offers no picture, or holds one that cannot be decoded.
Picture ReadClipboardPicture(HWND owner);

// A BMP file's bytes for a packed DIB (header, colour masks or table, pixels):
// a BITMAPFILEHEADER in front of it that says where its pixels start. Throws
// Failure (Messages::ClipboardUnreadable()) when the header does not fit.
std::string BmpFileFromDib(std::string_view dib);
