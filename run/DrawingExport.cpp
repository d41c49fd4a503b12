/*
 * Turns the text records of a recognised picture into a DXF drawing: the picture's outline plus a
 * text for each record that can be placed. DxfFromLineRecords drives the work: it hands a record
 * to ParseLineRecord, passes the corners found there to PlaceText and writes the text with the
 * placement that comes back. The y axis is flipped once, in ParseLineRecord, so all geometry after
 * it has y pointing up. The drawing grows in memory in the order header, style table, entities,
 * end, and reaches the file in one last step.
 */
#include "DrawingExport.h"

#include "DxfWriter.h"
#include "Platform.h"
#include "RealText.h"
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
constexpr std::u16string_view Layer = u"CADOCR";

// The third coordinate is not checked because Midpoint, which makes the insertion points, sets it
// to 0.
bool IsFinite(const TextPlacement &placement) {
  return std::isfinite(placement.insertion[0]) && std::isfinite(placement.insertion[1]) &&
         std::isfinite(placement.height) && std::isfinite(placement.widthFactor) &&
         std::isfinite(placement.rotation);
}

TPoint3D Midpoint(const TPoint3D &a, const TPoint3D &b) {
  return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0};
}

// Empty fields are kept, so n separators give n + 1 fields: "1,,2" gives three and an empty text
// gives one. ParseLineRecord relies on this when it counts the fields.
std::vector<std::u16string> Split(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string> fields;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::u16string_view::npos;
       start = at + 1)
    fields.emplace_back(text.substr(start, at - start));
  fields.emplace_back(text.substr(start));
  return fields;
}

} // namespace

double PointDistance(const TPoint3D &p1, const TPoint3D &p2) {
  return std::sqrt((p1[1] - p2[1]) * (p1[1] - p2[1]) + (p1[0] - p2[0]) * (p1[0] - p2[0]));
}

double PointAngle(const TPoint3D &p1, const TPoint3D &p2) {
  const double dx = p2[0] - p1[0];
  const double dy = p2[1] - p1[1];
  // A nearly vertical direction is settled before the division by dx. Two equal points also end
  // here and give 270 degrees.
  if (std::fabs(dx) < 0.00001)
    return p1[1] < p2[1] ? 1.5707963267948966 : 4.71238898038469;
  if (std::fabs(dy) < 0.00001)
    return p1[0] < p2[0] ? 0 : 3.141592653589793;
  // The angle is taken without its sign and then placed in its quadrant: dx = -1, dy = 1 gives 45
  // degrees here and 180 - 45 = 135 as the result.
  const double a = std::fabs(std::atan(dy / dx));
  if (dx >= 0 && dy >= 0)
    return a;
  if (dx < 0 && dy >= 0)
    return 3.141592653589793 - a;
  if (dx >= 0 && dy < 0)
    return 6.283185307179586 - a;
  return 3.141592653589793 + a;
}

double RoundTo5Degrees(double degrees) {
  double q = std::trunc(degrees / 5);
  if (degrees - 5 * q >= 2.5)
    q += 1;
  double d = 5 * q;
  // Rounding up can reach the full turn: 358 gives q = 71, the remainder 3 raises it to 72, and
  // 360 becomes 0.
  if (d >= 360)
    d -= 360;
  if (d < 0)
    d += 360;
  return d;
}

std::optional<LineRecord> ParseLineRecord(std::u16string_view record, double pictureHeight) {
  // The text may hold colons and brackets itself, so the coordinates are found
  // from the end: they start at the fourth "(" counted backwards.
  std::size_t p = record.size();
  for (int found = 0; found < 4; ++found) {
    // At p == 0 the search has to stop, since p - 1 would wrap round and start again from the end.
    p = p == 0 ? std::u16string_view::npos : record.rfind(u'(', p - 1);
    if (p == std::u16string_view::npos)
      return std::nullopt;
  }
  const std::size_t colon = record.find(u':');
  // p < 2 is tested first because p - 2 is unsigned and would wrap. In "1: AB: (" the colon is at
  // 1 and p is 7, so the text is the two characters from 3 up to 5. Equal positions are accepted
  // and give an empty text.
  if (colon == std::u16string_view::npos || p < 2 || p - 2 < colon + 2)
    return std::nullopt;
  const std::size_t textStart = colon + 2;
  const std::size_t textEnd = p - 2; // the ": " before the coordinates is left out

  std::u16string coordinates(record.substr(p));
  for (const char16_t removed : {u'(', u' ', u')'})
    std::erase(coordinates, removed);
  const std::vector<std::u16string> fields = Split(coordinates, u',');
  if (fields.size() != 8)
    return std::nullopt;

  LineRecord line;
  line.text = std::u16string(record.substr(textStart, textEnd - textStart));
  const char16_t separator = Platform::DecimalSeparator();
  // "nan", "inf" and numbers beyond the range of a double are no numbers for
  // a place in the drawing either: they read as 0.
  const auto coordinate = [&](std::size_t field) {
    return ParseReal(fields[field], separator).value_or(0);
  };
  // With a picture height of 100, a y of 30 becomes 70. A y that reads as 0 therefore lands on the
  // picture's upper edge.
  for (std::size_t corner = 0; corner < 4; ++corner)
    line.corners[corner] = {coordinate(2 * corner), pictureHeight - coordinate(2 * corner + 1), 0};
  return line;
}

TextPlacement PlaceText(const LineRecord &line, double heightFactor) {
  const auto &[c1, c2, c3, c4] = line.corners;
  const auto n = static_cast<double>(line.text.size()); // UTF-16 code units
  const double top = PointDistance(c1, c2);
  const double left = PointDistance(c1, c4);

  TextPlacement placement{};
  double runLength = 0;
  // Three characters in a box 20 wide and 60 high make a column, as 60 >= 28. Its direction points
  // down, so the rotation is 270, and a height factor of 0.8 gives a text height of 16.
  if (line.text.size() > 1 && left >= ColumnAspect * top) {
    // A column of text, read from its top edge down to its bottom edge.
    const TPoint3D t = Midpoint(c1, c2);
    const TPoint3D b = Midpoint(c4, c3);
    placement.rotation = RoundTo5Degrees(PointAngle(t, b) * DegreesPerRadian);
    placement.insertion = t;
    runLength = PointDistance(t, b);
    placement.height = top * heightFactor;
  } else {
    const TPoint3D l = Midpoint(c1, c4);
    const TPoint3D r = Midpoint(c2, c3);
    placement.rotation = RoundTo5Degrees(PointAngle(l, r) * DegreesPerRadian);
    placement.insertion = l;
    runLength = top;
    placement.height = left * heightFactor;
  }

  // This value stays only when the run has no length. Otherwise ten characters across a box of 100
  // by 20, at a text height of 16, get (100 / 10) / 16 = 0.625. A NaN passes both limits below
  // unchanged and is left for IsFinite to catch.
  placement.widthFactor = 0.8;
  if (runLength > 0)
    placement.widthFactor = (runLength / n) / placement.height;
  if (placement.widthFactor < 0.5)
    placement.widthFactor = 0.5;
  if (placement.widthFactor > 1.0)
    placement.widthFactor = 1.0;
  return placement;
}

void DxfFromLineRecords(const TextList &records, double heightFactor, std::int32_t imageWidth,
                        std::int32_t imageHeight, const std::filesystem::path &fileName) {
  const double w = imageWidth;
  const double h = imageHeight;
  TextList drawing;
  DxfWriteHeader(drawing, {0, 0, 0}, {w, h, 0});
  DxfWriteStyleTable(drawing, u"Standard", u"Txt.shx", u"BigFont.shx");
  DxfBeginEntities(drawing);
  constexpr std::u16string_view lineType = u"ByLayer";
  DxfWriteLine(drawing, {0, 0, 0}, {w, 0, 0}, Layer, lineType, 256);
  DxfWriteLine(drawing, {w, 0, 0}, {w, h, 0}, Layer, lineType, 256);
  DxfWriteLine(drawing, {w, h, 0}, {0, h, 0}, Layer, lineType, 256);
  DxfWriteLine(drawing, {0, h, 0}, {0, 0, 0}, Layer, lineType, 256);
  for (const std::u16string &record : records) {
    const std::optional<LineRecord> line = ParseLineRecord(record, h);
    if (!line)
      continue;
    const TextPlacement placement = PlaceText(*line, heightFactor);
    // Corners far outside the picture or an absurd height factor can overflow
    // the arithmetic; such a text has no place in a drawing that CAD reads.
    if (!IsFinite(placement))
      continue;
    // A DXF value is one line: a line break in the text would end it.
    std::u16string text = line->text;
    // Each break is replaced by one blank, so the text keeps the length from which PlaceText
    // worked out the width factor.
    std::replace(text.begin(), text.end(), u'\r', u' ');
    std::replace(text.begin(), text.end(), u'\n', u' ');
    DxfWriteText(drawing, text, placement.insertion, placement.insertion, placement.height,
                 placement.widthFactor, placement.rotation, 0, 0, u"ML", Layer, u"Standard", 256);
  }
  DxfWriteEnd(drawing);
  SaveTextList(drawing, fileName);
}
