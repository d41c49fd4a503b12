#include "DxfWriter.h"

#include "Platform.h"
#include "Text.h"

#include <utility>
#include <vector>

namespace {

// One group: its code and its value line, already in its written form.
using Group = std::pair<int, std::u16string>;

// DXF group codes are right-aligned in three columns; every code written is
// below 100.
std::u16string GroupCode(int code) {
  std::u16string text = NumberText(code);
  return std::u16string(3 - text.size(), u' ') + text;
}

// One list entry: its groups' lines joined by CR LF, with none after the last.
void Append(TextList &list, const std::vector<Group> &groups) {
  std::u16string entry;
  for (const auto &[code, value] : groups) {
    if (!entry.empty())
      entry += u"\r\n";
    entry += GroupCode(code) + u"\r\n" + value;
  }
  list.push_back(std::move(entry));
}

std::u16string Real(double value) {
  return DxfRealToText(value);
}
std::u16string Integer(std::int32_t value) {
  return NumberText(value);
}
std::u16string Name(std::u16string_view name) {
  return std::u16string(name);
}

} // namespace

std::u16string DxfCodePageName(unsigned codePage) {
  // A UTF-8 file has no ANSI name; declaring one would garble it in readers.
  if (codePage == 65001)
    return {};
  return u"ANSI_" + NumberText(codePage);
}

void DxfWriteHeader(TextList &list, const TPoint3D &minimum, const TPoint3D &maximum) {
  list.clear();
  // Readers take an R12 file without $DWGCODEPAGE as code page 1252, which
  // garbles every Japanese text; say which code page the file is saved in.
  const std::u16string codePage = DxfCodePageName(Platform::OutputCodePage());
  std::vector<Group> header{{0, u"SECTION"}, {2, u"HEADER"}, {9, u"$ACADVER"}, {1, u"AC1009"}};
  if (!codePage.empty())
    header.insert(header.end(), {{9, u"$DWGCODEPAGE"}, {3, codePage}});
  header.insert(header.end(), {{9, u"$EXTMIN"},
                               {10, Real(minimum[0])},
                               {20, Real(minimum[1])},
                               {30, u"0.0"},
                               {9, u"$EXTMAX"},
                               {10, Real(maximum[0])},
                               {20, Real(maximum[1])},
                               {30, u"0.0"},
                               {0, u"ENDSEC"}});
  Append(list, header);
  Append(list, {{0, u"SECTION"}, {2, u"TABLES"}});
}

void DxfWriteStyleTable(TextList &list, std::u16string_view styleName, std::u16string_view fontFile,
                        std::u16string_view bigFontFile) {
  // The STYLE table's fixed integers are six-character fields, unlike integer
  // arguments.
  Append(list, {{0, u"TABLE"}, {2, u"STYLE"}, {70, u"     1"}});
  Append(list, {{0, u"STYLE"}, {2, Name(styleName)}, {70, u"     0"}});
  Append(list, {{40, u"0.0"}, {41, u"1.0"}, {50, u"0.0"}});
  Append(list, {{71, u"     0"}, {42, u"2.5"}, {3, Name(fontFile)}});
  Append(list, {{4, Name(bigFontFile)}, {0, u"ENDTAB"}});
}

void DxfBeginEntities(TextList &list) {
  Append(list, {{0, u"ENDSEC"}});
  Append(list, {{0, u"SECTION"}, {2, u"ENTITIES"}});
}

void DxfWriteLine(TextList &list, const TPoint3D &start, const TPoint3D &end,
                  std::u16string_view layer, std::u16string_view lineType, std::int32_t colour) {
  Append(list, {{0, u"LINE"}});
  Append(list, {{8, Name(layer)}, {6, Name(lineType)}, {62, Integer(colour)}, {48, u"1.0"}});
  Append(list, {{10, Real(start[0])}, {20, Real(start[1])}, {30, Real(start[2])}});
  Append(list, {{11, Real(end[0])}, {21, Real(end[1])}, {31, Real(end[2])}});
}

void DxfWriteText(TextList &list, std::u16string_view text, const TPoint3D &insertion,
                  const TPoint3D &alignment, double height, double widthFactor, double rotation,
                  std::int32_t horizontalJustification, std::int32_t verticalJustification,
                  std::u16string_view justificationCode, std::u16string_view layer,
                  std::u16string_view style, std::int32_t colour) {
  const std::u16string strippedLayer = DxfStripQuotes(layer);
  const std::u16string strippedStyle = DxfStripQuotes(style);
  const DxfJustification justification = DxfApplyJustificationCode(
      justificationCode, {horizontalJustification, verticalJustification});

  Append(list, {{0, u"TEXT"}});
  Append(list, {{8, strippedLayer}, {6, u"BYLAYER"}, {62, Integer(colour)}, {48, u"1.0"}});
  if (!strippedStyle.empty())
    Append(list, {{7, strippedStyle}});
  Append(list, {{10, Real(insertion[0])}, {20, Real(insertion[1])}});
  Append(list, {{11, Real(alignment[0])}, {21, Real(alignment[1])}});
  Append(list, {{1, Name(text)}});
  Append(list, {{40, Real(height)}});
  Append(list, {{41, Real(widthFactor)}});
  Append(list, {{50, Real(rotation)}});
  Append(list, {{72, Integer(justification.horizontal)}, {73, Integer(justification.vertical)}});
}

void DxfWriteEnd(TextList &list) {
  Append(list, {{0, u"ENDSEC"}});
  Append(list, {{0, u"EOF"}});
}

std::u16string DxfStripQuotes(std::u16string_view name) {
  if (!name.empty() && name.front() == u'"')
    return name.size() <= 2 ? std::u16string() : std::u16string(name.substr(1, name.size() - 2));
  return std::u16string(name);
}

DxfJustification DxfApplyJustificationCode(std::u16string_view code, DxfJustification defaults) {
  DxfJustification result = defaults;
  // The position of a letter in its list is the value it stands for.
  const auto indexIn = [](std::u16string_view letters, char16_t c) { return letters.find(c); };
  if (code.size() == 1) {
    const std::size_t h = indexIn(u"LCRAMF", code[0]);
    if (h != std::u16string_view::npos)
      result.horizontal = static_cast<std::int32_t>(h);
  } else if (code.size() == 2) {
    const std::size_t v = indexIn(u"BMT", code[0]);
    if (v != std::u16string_view::npos)
      result.vertical = static_cast<std::int32_t>(v) + 1;
    const std::size_t h = indexIn(u"LCR", code[1]);
    if (h != std::u16string_view::npos)
      result.horizontal = static_cast<std::int32_t>(h);
  }
  return result;
}
