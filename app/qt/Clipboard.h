// The system clipboard's picture, as the window model asks for it.
#pragma once

#include "Picture.h"

// True when the clipboard offers a picture in any image format.
bool ClipboardHasPicture();

// The clipboard's picture at 32 bits. A snip from another program arrives as
// the bytes of a PNG or BMP file, decoded by the same decoder as picture files
// and under the same size limit; a picture put there by Qt itself is taken as
// it is. Throws Failure with Messages::ClipboardUnreadable() when there is no
// picture or it cannot be read.
Picture ClipboardPicture();
