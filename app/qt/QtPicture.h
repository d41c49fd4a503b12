// The model's Picture and Qt's QImage, both ways. Both hold 32-bit 0xAARRGGBB
// pixels, so a conversion is a copy.
#pragma once

#include "Picture.h"

#include <QImage>

// An empty picture gives a null image.
QImage ToQImage(const Picture &picture);

// Any image, converted to 32 bits with alpha; a null image gives an empty
// picture.
Picture ToPicture(const QImage &image);
