// The DXF release 12 writer: six operations that append the groups of an
// ASCII drawing to a text list. The writer keeps no state, checks no argument
// and touches no file; the caller saves the list.
#pragma once

#include "TPoint3D.h"
#include "TextList.h"

#include <cstdint>
#include <string>
#include <string_view>

// Empties the list, then writes the HEADER section (version AC1009, code page,
// extents) and opens the TABLES section.
void DxfWriteHeader(TextList &list, const TPoint3D &minimum, const TPoint3D &maximum);

void DxfWriteStyleTable(TextList &list, std::u16string_view styleName, std::u16string_view fontFile,
                        std::u16string_view bigFontFile);

// Closes TABLES and opens ENTITIES.
void DxfBeginEntities(TextList &list);

void DxfWriteLine(TextList &list, const TPoint3D &start, const TPoint3D &end,
                  std::u16string_view layer, std::u16string_view lineType, std::int32_t colour);

void DxfWriteText(TextList &list, std::u16string_view text, const TPoint3D &insertion,
                  const TPoint3D &alignment, double height, double widthFactor, double rotation,
                  std::int32_t horizontalJustification, std::int32_t verticalJustification,
                  std::u16string_view justificationCode, std::u16string_view layer,
                  std::u16string_view style, std::int32_t colour);

// Closes ENTITIES and ends the file.
void DxfWriteEnd(TextList &list);

// How every real in the drawing is written: at most 15 significant digits, a
// full stop as decimal separator, scientific form outside 0.0001 to 10^15.
std::u16string DxfRealToText(double value);

// A TEXT layer or style that starts with a double quote loses its first and
// last character.
std::u16string DxfStripQuotes(std::u16string_view name);

// The justification code ("ML", "TC", "C", ...) applied to the passed defaults.
struct DxfJustification {
  std::int32_t horizontal;
  std::int32_t vertical;
};
DxfJustification DxfApplyJustificationCode(std::u16string_view code, DxfJustification defaults);

// The name DXF gives the code page files are saved in ("ANSI_932"), or empty
// when the header should declare none (UTF-8).
std::u16string DxfCodePageName(unsigned codePage);
