#include "DxfWriter.h"

#include "Platform.h"

#include <QList>

#include <utility>

namespace {

// One value line of a group, already in its written form.
using Group = std::pair<int, QString>;

// One list entry: its groups' lines joined by CR LF, with none after the last.
// DXF group codes are right-aligned in three columns.
void Append(TextList &list, const QList<Group> &groups) {
  QStringList lines;
  for (const auto &[code, value] : groups) {
    lines << QStringLiteral("%1").arg(code, 3) << value;
  }
  list << lines.join(QStringLiteral("\r\n"));
}

QString Real(double value) {
  return DxfRealToText(value);
}
QString Integer(std::int32_t value) {
  return QString::number(value);
}

} // namespace

QString DxfCodePageName(unsigned codePage) {
  // A UTF-8 file has no ANSI name; declaring one would garble it in readers.
  if (codePage == 65001)
    return {};
  return QStringLiteral("ANSI_%1").arg(codePage);
}

void DxfWriteHeader(TextList &list, const TPoint3D &minimum, const TPoint3D &maximum) {
  list.clear();
  // Readers take an R12 file without $DWGCODEPAGE as code page 1252, which
  // garbles every Japanese text; say which code page the file is saved in.
  const QString codePage = DxfCodePageName(Platform::OutputCodePage());
  QList<Group> header{{0, QStringLiteral("SECTION")},
                      {2, QStringLiteral("HEADER")},
                      {9, QStringLiteral("$ACADVER")},
                      {1, QStringLiteral("AC1009")}};
  if (!codePage.isEmpty())
    header << Group{9, QStringLiteral("$DWGCODEPAGE")} << Group{3, codePage};
  header << Group{9, QStringLiteral("$EXTMIN")} << Group{10, Real(minimum[0])}
         << Group{20, Real(minimum[1])} << Group{30, "0.0"} << Group{9, QStringLiteral("$EXTMAX")}
         << Group{10, Real(maximum[0])} << Group{20, Real(maximum[1])} << Group{30, "0.0"}
         << Group{0, QStringLiteral("ENDSEC")};
  Append(list, header);
  Append(list, {{0, QStringLiteral("SECTION")}, {2, QStringLiteral("TABLES")}});
}

void DxfWriteStyleTable(TextList &list, const QString &styleName, const QString &fontFile,
                        const QString &bigFontFile) {
  // The STYLE table's fixed integers are six-character fields, unlike integer
  // arguments.
  Append(list, {{0, QStringLiteral("TABLE")}, {2, QStringLiteral("STYLE")}, {70, "     1"}});
  Append(list, {{0, QStringLiteral("STYLE")}, {2, styleName}, {70, "     0"}});
  Append(list, {{40, "0.0"}, {41, "1.0"}, {50, "0.0"}});
  Append(list, {{71, "     0"}, {42, "2.5"}, {3, fontFile}});
  Append(list, {{4, bigFontFile}, {0, QStringLiteral("ENDTAB")}});
}

void DxfBeginEntities(TextList &list) {
  Append(list, {{0, QStringLiteral("ENDSEC")}});
  Append(list, {{0, QStringLiteral("SECTION")}, {2, QStringLiteral("ENTITIES")}});
}

void DxfWriteLine(TextList &list, const TPoint3D &start, const TPoint3D &end, const QString &layer,
                  const QString &lineType, std::int32_t colour) {
  Append(list, {{0, QStringLiteral("LINE")}});
  Append(list, {{8, layer}, {6, lineType}, {62, Integer(colour)}, {48, "1.0"}});
  Append(list, {{10, Real(start[0])}, {20, Real(start[1])}, {30, Real(start[2])}});
  Append(list, {{11, Real(end[0])}, {21, Real(end[1])}, {31, Real(end[2])}});
}

void DxfWriteText(TextList &list, const QString &text, const TPoint3D &insertion,
                  const TPoint3D &alignment, double height, double widthFactor, double rotation,
                  std::int32_t horizontalJustification, std::int32_t verticalJustification,
                  const QString &justificationCode, const QString &layer, const QString &style,
                  std::int32_t colour) {
  const QString strippedLayer = DxfStripQuotes(layer);
  const QString strippedStyle = DxfStripQuotes(style);
  const DxfJustification justification = DxfApplyJustificationCode(
      justificationCode, {horizontalJustification, verticalJustification});

  Append(list, {{0, QStringLiteral("TEXT")}});
  Append(list, {{8, strippedLayer}, {6, "BYLAYER"}, {62, Integer(colour)}, {48, "1.0"}});
  if (!strippedStyle.isEmpty())
    Append(list, {{7, strippedStyle}});
  Append(list, {{10, Real(insertion[0])}, {20, Real(insertion[1])}});
  Append(list, {{11, Real(alignment[0])}, {21, Real(alignment[1])}});
  Append(list, {{1, text}});
  Append(list, {{40, Real(height)}});
  Append(list, {{41, Real(widthFactor)}});
  Append(list, {{50, Real(rotation)}});
  Append(list, {{72, Integer(justification.horizontal)}, {73, Integer(justification.vertical)}});
}

void DxfWriteEnd(TextList &list) {
  Append(list, {{0, QStringLiteral("ENDSEC")}});
  Append(list, {{0, QStringLiteral("EOF")}});
}

QString DxfStripQuotes(const QString &name) {
  if (name.startsWith(QLatin1Char('"')))
    return name.size() <= 2 ? QString() : name.mid(1, name.size() - 2);
  return name;
}

DxfJustification DxfApplyJustificationCode(const QString &code, DxfJustification defaults) {
  DxfJustification result = defaults;
  auto horizontalOf = [](QChar c, std::int32_t passed) -> std::int32_t {
    static const QString letters = QStringLiteral("LCRAMF");
    const qsizetype index = letters.indexOf(c);
    return index < 0 ? passed : static_cast<std::int32_t>(index);
  };
  if (code.size() == 1) {
    result.horizontal = horizontalOf(code[0], defaults.horizontal);
  } else if (code.size() == 2) {
    static const QString vertical = QStringLiteral("BMT");
    const qsizetype v = vertical.indexOf(code[0]);
    if (v >= 0)
      result.vertical = static_cast<std::int32_t>(v) + 1;
    static const QString horizontal = QStringLiteral("LCR");
    const qsizetype h = horizontal.indexOf(code[1]);
    if (h >= 0)
      result.horizontal = static_cast<std::int32_t>(h);
  }
  return result;
}
