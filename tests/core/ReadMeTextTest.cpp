/*
 * Decodes the bytes of a read-me and splits them into lines, comparing the result with a table. A
 * byte-order mark selects UTF-8 or UTF-16 and is not part of the text; bytes without a mark are
 * read as code page 932. Bytes that stand for no character become U+FFFD, so damaged input still
 * gives lines and not an error.
 */
#include "ReadMeText.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

struct ReadMeCase {
  const char *name;
  std::string bytes;
  QStringList lines;
};

void PrintTo(const ReadMeCase &c, std::ostream *os) {
  *os << c.name;
}

class ReadMeLines : public testing::TestWithParam<ReadMeCase> {};

TEST_P(ReadMeLines, DecodeAndSplit) {
  const ReadMeCase &c = GetParam();
  // The size is passed along because UTF-16 text has zero bytes, at which a plain C string would
  // end.
  const QStringList lines =
      DecodeReadMeLines(QByteArray(c.bytes.data(), static_cast<qsizetype>(c.bytes.size())));
  EXPECT_EQ(lines, c.lines) << lines.join(u'|').toStdString();
}

const QString Fffd(QChar::ReplacementCharacter);

// A line end closes a line and does not open another: "\r\n\r\nx\n\n" gives two empty lines, x and
// one more empty line, with nothing after the last LF. CR LF counts once but LF CR twice, so
// "d\n\re" has an empty line between d and e. Only the first mark is removed; a second one stays
// as U+FEFF.
INSTANTIATE_TEST_SUITE_P(
    ReadMe, ReadMeLines,
    testing::Values(
        ReadMeCase{"Utf8BomJapanese",
                   "\xEF\xBB\xBF使い方\r\n画像を貼り付けます。\r\n",
                   {u"使い方"_s, u"画像を貼り付けます。"_s}},
        // 日本 then a line end, a and b.
        ReadMeCase{"Utf16LittleEndian",
                   "\xFF\xFE\xE5\x65\x2C\x67\r\0\n\0a\0\n\0b\0"s,
                   {u"日本"_s, u"a"_s, u"b"_s}},
        ReadMeCase{"Utf16BigEndian", "\xFE\xFF\x65\xE5\x67\x2C\0\r\0\n\0a"s, {u"日本"_s, u"a"_s}},
        ReadMeCase{"NoBomIsCodePage932",
                   "\x93\xFA\x96\x7B\x8C\xEA\r\n\xB1\xB2\r\n",
                   {u"日本語"_s, u"ｱｲ"_s}},
        ReadMeCase{"MixedLineEnds", "a\r\nb\nc\rd\n\re", {"a", "b", "c", "d", "", "e"}},
        ReadMeCase{"EmptyLinesKept", "\r\n\r\nx\n\n", {"", "", "x", ""}},
        ReadMeCase{"Empty", "", {}}, ReadMeCase{"BomOnly", "\xFE\xFF", {}},
        ReadMeCase{"SecondBomIsText", "\xEF\xBB\xBF\xEF\xBB\xBFx", {u"\uFEFFx"_s}},
        ReadMeCase{"MalformedUtf8",
                   "\xEF\xBB\xBF"
                   "a\xFF\xC3",
                   {u"a"_s + Fffd + Fffd}},
        ReadMeCase{"OddTrailingByte",
                   "\xFF\xFE"
                   "a\0b"s,
                   {u"a"_s + Fffd}},
        ReadMeCase{"LoneSurrogates",
                   "\xFF\xFE\x00\xD8"
                   "a\0\x00\xDC"s,
                   {Fffd + u"a"_s + Fffd}},
        // Half a byte-order mark is no mark: the bytes are code page 932 text,
        // in which 0xEF 0xBB and a lone 0xFE stand for nothing and 0xBB is ｻ.
        ReadMeCase{"HalfUtf8Bom", "\xEF\xBB", {Fffd + u"ｻ"_s}},
        ReadMeCase{"HalfUtf16Bom",
                   "\xFE"
                   "A",
                   {Fffd + u"A"_s}}),
    [](const testing::TestParamInfo<ReadMeCase> &param) { return std::string(param.param.name); });

} // namespace
