// The drawing export: line records become result.dxf, one drawing unit per
// pixel, origin at the picture's lower left corner, y pointing up.
#pragma once

#include "TPoint3D.h"
#include "TextList.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Builds the drawing of the records for a picture of imageWidth x imageHeight
// pixels and saves it under fileName. A record that does not parse, or whose
// text would get no finite place, is left out; line breaks in a text become
// blanks. Throws Failure when the file cannot be written.
void DxfFromLineRecords(const TextList &records, double heightFactor, std::int32_t imageWidth,
                        std::int32_t imageHeight, const std::filesystem::path &fileName);

// The distance between two points in the x-y plane.
double PointDistance(const TPoint3D &p1, const TPoint3D &p2);

// The direction from p1 to p2 in radians, from 0 up to but not including 2 pi.
double PointAngle(const TPoint3D &p1, const TPoint3D &p2);

// An angle in degrees rounded to a multiple of 5, within 0 to 355.
double RoundTo5Degrees(double degrees);

// A line record's text and its four corners in drawing coordinates (y turned
// up with the picture height), or nothing when the record does not parse. A
// coordinate that is not a finite number reads as 0.
struct LineRecord {
  std::u16string text;
  TPoint3D corners[4];
};
std::optional<LineRecord> ParseLineRecord(std::u16string_view record, double pictureHeight);

// A record whose box is at least this many times as tall (its left edge) as it
// is wide (its top edge), holding more than one character, is a column: its
// text runs from the middle of the top edge to that of the bottom edge.
constexpr double ColumnAspect = 1.4;

// Where and how a record's text goes in the drawing.
struct TextPlacement {
  TPoint3D insertion;
  double height;
  double widthFactor;
  double rotation; // degrees
};
TextPlacement PlaceText(const LineRecord &line, double heightFactor);
