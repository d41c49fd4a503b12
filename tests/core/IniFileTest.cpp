#include "IniFile.h"

#include "Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

using namespace std::string_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::int32_t Default = 7;

class IniFileTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

  QString Path(const QString &name = u"Pelorix.ini"_s) const { return folder_.filePath(name); }

  void Put(const std::string &bytes, const QString &path) const {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  void Put(const std::string &bytes) const { Put(bytes, Path()); }

  std::string Bytes(const QString &path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return "<missing>";
    return file.readAll().toStdString();
  }
  std::string Bytes() const { return Bytes(Path()); }

  QTemporaryDir folder_;
};

// --- Reading ---------------------------------------------------------------

struct ReadCase {
  const char *name;
  std::string file;
  QString section;
  QString key;
  QString expected;
};

class IniRead : public IniFileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, ReadString) {
  const ReadCase &c = GetParam();
  Put(c.file);
  EXPECT_EQ(IniFile(Path()).ReadString(c.section, c.key, u"default"_s), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, IniRead,
    testing::Values(
        ReadCase{"Plain", "[Text]\r\nHScale=0.8\r\n", "Text", "HScale", "0.8"},
        ReadCase{"NamesIgnoreCase", "[tEXT]\nhscale=1.5\n", "Text", "HScale", "1.5"},
        ReadCase{"BlanksAroundTrimmed", "[ Text ]\n  HScale \t=  1 , 5 \t\n", "Text", "HScale",
                 "1 , 5"},
        ReadCase{"EmptyValue", "[Text]\nHScale=\n", "Text", "HScale", ""},
        ReadCase{"FirstKeyOfTwo", "[Text]\nHScale=1\nhscale=2\n", "Text", "HScale", "1"},
        ReadCase{"FirstSectionOfTwo", "[Text]\nHScale=1\n[TEXT]\nHScale=2\n", "Text", "HScale",
                 "1"},
        ReadCase{"KeyOfOtherSection", "[Form]\nHScale=1\n[Text]\nWScale=2\n", "Text", "HScale",
                 "default"},
        ReadCase{"KeyBeforeAnySection", "HScale=1\n[Text]\n", "Text", "HScale", "default"},
        ReadCase{"CommentedOut", "[Text]\n;HScale=1\n", "Text", "HScale", "default"},
        ReadCase{"NoFinalNewline", "[Text]\nHScale=2.5", "Text", "HScale", "2.5"},
        ReadCase{"CarriageReturnsOnly", "[Form]\rLeft=1\r[Text]\rHScale=3\r", "Text", "HScale",
                 "3"},
        ReadCase{"GarbageAround", "\x01\xFF garbage\n[Text\n=x\n[Text]\nnoise\nHScale=4\n", "Text",
                 "HScale", "4"},
        ReadCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF[Text]\r\nHScale=5\r\n", "Text", "HScale", "5"},
        ReadCase{"Utf8Value", "[Text]\nHScale=０．８倍\n", "Text", "HScale", u"０．８倍"_s},
        ReadCase{"CodePage932Value", "[Text]\nHScale=\x94\x7B\n", "Text", "HScale", u"倍"_s},
        ReadCase{"EmptyFile", "", "Text", "HScale", "default"}),
    [](const testing::TestParamInfo<ReadCase> &param) { return std::string(param.param.name); });

struct IntegerCase {
  const char *name;
  std::string value;
  std::int32_t expected;
};

class IniInteger : public IniFileTest, public testing::WithParamInterface<IntegerCase> {};

TEST_P(IniInteger, ReadInteger) {
  const IntegerCase &c = GetParam();
  Put("[Form]\r\nLeft=" + c.value + "\r\n");
  EXPECT_EQ(IniFile(Path()).ReadInteger(u"Form"_s, u"Left"_s, Default), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, IniInteger,
    testing::Values(IntegerCase{"Decimal", "748", 748}, IntegerCase{"Negative", "-50", -50},
                    IntegerCase{"Plus", "+12", 12}, IntegerCase{"Blanks", " \t13 ", 13},
                    IntegerCase{"HexLowerX", "0x20", 32}, IntegerCase{"HexUpperX", "0X1f", 31},
                    IntegerCase{"HexDollar", "$20", 32},
                    IntegerCase{"Largest", "2147483647", 2147483647},
                    IntegerCase{"Smallest", "-2147483648", -2147483647 - 1},
                    IntegerCase{"LargestHex", "0x7FFFFFFF", 2147483647},
                    IntegerCase{"TooLarge", "2147483648", Default},
                    IntegerCase{"TooSmall", "-2147483649", Default},
                    IntegerCase{"HexTooLarge", "$80000000", Default},
                    IntegerCase{"ManyDigits", "99999999999999999999999", Default},
                    IntegerCase{"Letters", "abc", Default},
                    IntegerCase{"Trailing", "12px", Default},
                    IntegerCase{"InnerBlank", "1 2", Default}, IntegerCase{"Real", "1.0", Default},
                    IntegerCase{"OnlySign", "-", Default}, IntegerCase{"OnlyPrefix", "0x", Default},
                    IntegerCase{"SignedHex", "-0x20", Default}, IntegerCase{"Empty", "", Default}),
    [](const testing::TestParamInfo<IntegerCase> &param) { return std::string(param.param.name); });

TEST_F(IniFileTest, MissingFileReadsAsNoKeys) {
  const IniFile ini(Path());
  EXPECT_EQ(ini.ReadInteger(u"Form"_s, u"Left"_s, -12), -12);
  EXPECT_EQ(ini.ReadString(u"Text"_s, u"HScale"_s, u"0.8"_s), u"0.8"_s);
  EXPECT_FALSE(QFileInfo::exists(Path()));
}

// --- Writing ---------------------------------------------------------------

struct Write {
  QString section;
  QString key;
  QString value;
};

struct WriteCase {
  const char *name;
  std::string before; // "<missing>": no file
  std::vector<Write> writes;
  std::string after;
};

class IniWrite : public IniFileTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyTheKey) {
  const WriteCase &c = GetParam();
  if (c.before != "<missing>")
    Put(c.before);
  IniFile ini(Path());
  for (const Write &w : c.writes)
    ini.WriteString(w.section, w.key, w.value);
  EXPECT_EQ(Bytes(), c.after);
  const Write &last = c.writes.back();
  // A line break in a value is stored as a blank.
  const QString stored = QString(last.value).replace(u'\r', u' ').replace(u'\n', u' ').trimmed();
  EXPECT_EQ(ini.ReadString(last.section, last.key, u"default"_s), stored);
}

const std::string LongLine(100000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Settings, IniWrite,
    testing::Values(
        WriteCase{"NewFileLayout",
                  "<missing>",
                  {{"Form", "Left", "748"},
                   {"Form", "Top", "213"},
                   {"Text", "HScale", "0.8"},
                   {"Text", "WScale", "0.8"}},
                  "[Form]\r\nLeft=748\r\nTop=213\r\n\r\n[Text]\r\nHScale=0.8\r\nWScale=0.8\r\n"},
        WriteCase{"ForeignLinesKeptCrLf",
                  "; mine\r\n[Other]\r\nx = 1\r\n\r\n[form]\r\nLEFT = 10  \r\n??\r\nTop=5\r\n",
                  {{"Form", "Left", "-3"}},
                  "; mine\r\n[Other]\r\nx = 1\r\n\r\n[form]\r\nLEFT = -3  \r\n??\r\nTop=5\r\n"},
        WriteCase{"KeyAddedAtEndOfSectionLf",
                  "[Form]\nLeft=1\n\n[Text]\nHScale=1\n",
                  {{"Form", "Top", "2"}},
                  "[Form]\nLeft=1\nTop=2\n\n[Text]\nHScale=1\n"},
        // Found by fuzz_settings: a lone CR before the blank line's LF took that line.
        WriteCase{"KeyLineEndsLikeTheLineBefore",
                  "[Form]\rLeft=1\n\n[Text]\n",
                  {{"Form", "Top", "2"}},
                  "[Form]\rLeft=1\nTop=2\n\n[Text]\n"},
        WriteCase{"KeyAddedToEmptySection",
                  "[Text]\n[Form]\n",
                  {{"Text", "WScale", "0.9"}},
                  "[Text]\nWScale=0.9\n[Form]\n"},
        WriteCase{"SectionAddedAfterMissingNewline",
                  "[A]\r\nx=1",
                  {{"Form", "Left", "3"}},
                  "[A]\r\nx=1\r\n\r\n[Form]\r\nLeft=3\r\n"},
        WriteCase{"SectionAddedAfterBlankLine",
                  "[A]\nx=1\n\n",
                  {{"Form", "Left", "3"}},
                  "[A]\nx=1\n\n[Form]\nLeft=3\n"},
        WriteCase{"LastValueChangedWithoutNewline",
                  "[Text]\nHScale=0.8",
                  {{"text", "hscale", "1.25"}},
                  "[Text]\nHScale=1.25"},
        WriteCase{"KeyAddedAfterMissingNewline",
                  "[Text]\nHScale=0.8",
                  {{"Text", "WScale", "0.9"}},
                  "[Text]\nHScale=0.8\nWScale=0.9\n"},
        WriteCase{"FirstOfDuplicatesChanged",
                  "[Form]\nLeft=1\nLeft=2\n[FORM]\nLeft=3\nTop=4\n",
                  {{"Form", "Left", "9"}, {"Form", "Top", "8"}},
                  "[Form]\nLeft=9\nLeft=2\nTop=8\n[FORM]\nLeft=3\nTop=4\n"},
        WriteCase{"BinaryAndLongLinesKept",
                  "[Bin]\n\0\xFF\x81=\x82\r\r\n" + LongLine + "\n[Form]\nLeft=1\n\x93\xFA\n"s,
                  {{"Form", "Left", "2"}},
                  "[Bin]\n\0\xFF\x81=\x82\r\r\n" + LongLine + "\n[Form]\nLeft=2\n\x93\xFA\n"s},
        WriteCase{"ByteOrderMarkKept",
                  "\xEF\xBB\xBF[Form]\r\nLeft=1\r\n",
                  {{"Form", "Left", "2"}},
                  "\xEF\xBB\xBF[Form]\r\nLeft=2\r\n"},
        WriteCase{"ValueAsUtf8",
                  "[Text]\nHScale=\x94\x7B\n",
                  {{"Text", "HScale", u"倍率"_s}},
                  "[Text]\nHScale=倍率\n"},
        WriteCase{"LineBreakInValueCannotAddLines",
                  "<missing>",
                  {{"Text", "HScale", u"1\r\n[Form]\nLeft=5"_s}},
                  "[Text]\r\nHScale=1  [Form] Left=5\r\n"}),
    [](const testing::TestParamInfo<WriteCase> &param) { return std::string(param.param.name); });

TEST_F(IniFileTest, WriteIntegerIsPlainDecimal) {
  IniFile ini(Path());
  ini.WriteInteger(u"Form"_s, u"Left"_s, -2147483647 - 1);
  ini.WriteInteger(u"Form"_s, u"Top"_s, 0x20);
  EXPECT_EQ(Bytes(), "[Form]\r\nLeft=-2147483648\r\nTop=32\r\n");
  EXPECT_EQ(ini.ReadInteger(u"Form"_s, u"Left"_s, Default), -2147483647 - 1);
}

// --- Write failures ----------------------------------------------------------

std::string CannotCreate(const QString &path) {
  return u"ファイル \"%1\" を作成できません。"_s.arg(QDir::toNativeSeparators(path)).toStdString();
}

void ExpectCannotCreate(IniFile &ini, const QString &path) {
  try {
    ini.WriteInteger(u"Form"_s, u"Left"_s, 1);
    ADD_FAILURE() << "the write succeeded";
  } catch (const Platform::Failure &failure) {
    const std::string message = failure.what();
    const std::string start = CannotCreate(path);
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
    EXPECT_GT(message.size(), start.size()) << "no system error text: " << message;
  }
}

TEST_F(IniFileTest, WriteIntoMissingFolderFails) {
  const QString path = Path(u"missing/Pelorix.ini"_s);
  IniFile ini(path);
  ExpectCannotCreate(ini, path);
  EXPECT_FALSE(QFileInfo::exists(Path(u"missing"_s)));
}

// A name so long that no temporary name can be made beside it: the file must
// stay whole when its replacement cannot be written.
TEST_F(IniFileTest, FailedWriteLeavesFileWhole) {
  const QString path = Path(QString(250, u'n'));
  const std::string old = "[Form]\r\nLeft=5\r\n; keep\r\n";
  Put(old, path);
  IniFile ini(path);
  ExpectCannotCreate(ini, path);
  EXPECT_EQ(Bytes(path), old);
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(IniFileTest, ReadOnlyFolderFails) {
  if (geteuid() == 0)
    GTEST_SKIP() << "running as root, which writes into read-only folders";
  const std::string old = "[Form]\nLeft=5\n";
  Put(old);
  QFile::setPermissions(folder_.path(), QFile::ReadOwner | QFile::ExeOwner);
  IniFile ini(Path());
  ExpectCannotCreate(ini, Path());
  QFile::setPermissions(folder_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(Bytes(), old);
}

} // namespace
