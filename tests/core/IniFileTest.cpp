/*
 * Puts exact bytes into a file, lets IniFile read or change it, and compares the answer or the
 * bytes left behind. The reading tests are tables of file contents, where a key that is missing or
 * a number that cannot be used must give the caller's default. The writing tests compare whole
 * files, so that a write which disturbs anything besides its own key is noticed, in byte files and
 * in UTF-16 files of both byte orders. The last tests make writes fail, and check the message and
 * that an existing file keeps its old contents.
 */
#include "IniFile.h"

#include "Failure.h"
#include "Platform.h"
#include "TestFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// The default handed to ReadInteger. No value in the table of integers is 7, so this result there
// can only mean that the value was refused.
constexpr std::int32_t Default = 7;

// GoogleTest makes a new fixture object for each test, so each has a folder of its own and no
// settings file is left over from another test.
class IniFileTest : public testing::Test {
protected:
  std::filesystem::path Path(const std::string &name = "Pelorix.ini") const {
    return folder_ / name;
  }

  // Writes the bytes as given, with no conversion, so a test decides on line ends, byte-order mark
  // and encoding itself. Bytes() is its counterpart for looking at the result.
  void Put(const std::string &bytes) const { WriteFile(Path(), bytes); }
  std::string Bytes() const { return ReadFile(Path()); }

  TestFolder folder_;
};

// --- Reading ---------------------------------------------------------------

struct ReadCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits only.
  const char *name;
  // A std::string and not a C string, because the UTF-16 cases hold zero bytes. Their literals
  // need the s suffix: without it the text would end at the first zero.
  std::string file;
  std::u16string section;
  std::u16string key;
  std::u16string expected;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in testing::Test a second
// time, beside the one from IniFileTest.
class IniRead : public IniFileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, ReadString) {
  const ReadCase &c = GetParam();
  Put(c.file);
  // No file in the table holds the value "default", so that answer always means that the key was
  // not found. EmptyValue differs from it: the key is there, and its value is the empty string.
  EXPECT_EQ(IniFile(Path()).ReadString(c.section, c.key, u"default"), c.expected);
}

// In Utf16LittleEndian the character 倍 is U+500D, stored as the bytes 0x0D 0x50. Its first byte
// equals a carriage return, so a reader that looked for line ends byte by byte would cut the value
// there. In Utf16BigEndian the literal is split before the "2" because "\02" would be read as one
// octal escape. GarbageAround has a section line without its closing bracket and a line without a
// key; both are passed over, and the real section after them is still found.
INSTANTIATE_TEST_SUITE_P(
    Settings, IniRead,
    testing::Values(
        ReadCase{"Plain", "[Text]\r\nHScale=0.8\r\n", u"Text", u"HScale", u"0.8"},
        ReadCase{"NamesIgnoreCase", "[tEXT]\nhscale=1.5\n", u"Text", u"HScale", u"1.5"},
        ReadCase{"BlanksAroundTrimmed", "[ Text ]\n  HScale \t=  1 , 5 \t\n", u"Text", u"HScale",
                 u"1 , 5"},
        ReadCase{"EmptyValue", "[Text]\nHScale=\n", u"Text", u"HScale", u""},
        ReadCase{"FirstKeyOfTwo", "[Text]\nHScale=1\nhscale=2\n", u"Text", u"HScale", u"1"},
        ReadCase{"FirstSectionOfTwo", "[Text]\nHScale=1\n[TEXT]\nHScale=2\n", u"Text", u"HScale",
                 u"1"},
        ReadCase{"KeyOfOtherSection", "[Form]\nHScale=1\n[Text]\nWScale=2\n", u"Text", u"HScale",
                 u"default"},
        ReadCase{"KeyBeforeAnySection", "HScale=1\n[Text]\n", u"Text", u"HScale", u"default"},
        ReadCase{"CommentedOut", "[Text]\n;HScale=1\n", u"Text", u"HScale", u"default"},
        ReadCase{"NoFinalNewline", "[Text]\nHScale=2.5", u"Text", u"HScale", u"2.5"},
        ReadCase{"CarriageReturnsOnly", "[Form]\rLeft=1\r[Text]\rHScale=3\r", u"Text", u"HScale",
                 u"3"},
        ReadCase{"GarbageAround", "\x01\xFF garbage\n[Text\n=x\n[Text]\nnoise\nHScale=4\n", u"Text",
                 u"HScale", u"4"},
        ReadCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF[Text]\r\nHScale=5\r\n", u"Text", u"HScale",
                 u"5"},
        ReadCase{"Utf8Value", "[Text]\nHScale=０．８倍\n", u"Text", u"HScale", u"０．８倍"},
        ReadCase{"EmptyFile", "", u"Text", u"HScale", u"default"},
        // The Windows INI functions write UTF-16 with its byte-order mark.
        ReadCase{"Utf16LittleEndian",
                 "\xFF\xFE[\0T\0e\0x\0t\0]\0\r\0\n\0H\0S\0c\0a\0l\0e\0=\0 \0\x0D\x50\r\0\n\0"s,
                 u"Text", u"HScale", u"倍"},
        ReadCase{"Utf16BigEndian",
                 "\xFE\xFF\0[\0T\0e\0x\0t\0]\0\n\0h\0s\0c\0a\0l\0e\0=\0"
                 "2"s,
                 u"text", u"HSCALE", u"2"},
        ReadCase{"Utf16LoneSurrogate", "\xFF\xFE[\0T\0]\0\n\0K\0=\0\x00\xD8x\0"s, u"T", u"K",
                 u"\uFFFDx"}),
    [](const testing::TestParamInfo<ReadCase> &param) { return std::string(param.param.name); });

// A value in the system's code page: code page 932 where this system writes
// it, else whatever the system makes of the bytes.
TEST_F(IniFileTest, ValueThatIsNotUtf8IsInTheSystemsCodePage) {
  // 0x94 cannot begin a character in UTF-8, so these bytes cannot be taken for UTF-8 and the other
  // decoding has to be used.
  Put("[Text]\nHScale=\x94\x7B\n");
  EXPECT_EQ(IniFile(Path()).ReadString(u"Text", u"HScale", u""),
            Platform::DecodeWithoutBom("\x94\x7B"));
  // The character itself can be checked only where the code page is known to be 932; elsewhere the
  // comparison above has to do.
  if (Platform::OutputCodePage() == 932) {
    EXPECT_EQ(IniFile(Path()).ReadString(u"Text", u"HScale", u""), u"倍");
  }
}

struct IntegerCase {
  const char *name;
  // Put between "Left=" and the line end as it stands, so blanks in it test the trimming.
  std::string value;
  std::int32_t expected;
};

class IniInteger : public IniFileTest, public testing::WithParamInterface<IntegerCase> {};

TEST_P(IniInteger, ReadInteger) {
  const IntegerCase &c = GetParam();
  Put("[Form]\r\nLeft=" + c.value + "\r\n");
  EXPECT_EQ(IniFile(Path()).ReadInteger(u"Form", u"Left", Default), c.expected);
}

// The value must be a whole number that fits 32 signed bits, with nothing but blanks around it.
// 0x7FFFFFFF is the largest hexadecimal one: "$80000000" is 2147483648, one too many, and gives
// the default instead of wrapping to a negative number. A sign goes with decimal digits only, so
// "-0x20" is refused.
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
                    IntegerCase{"SignedHex", "-0x20", Default}, IntegerCase{"Empty", "", Default},
                    IntegerCase{"FullWidthDigits", "１２", Default}),
    [](const testing::TestParamInfo<IntegerCase> &param) { return std::string(param.param.name); });

// A program that starts for the first time has no settings file. Opening and reading must then
// give the defaults without an exception, and must not create the file.
TEST_F(IniFileTest, MissingFileReadsAsNoKeys) {
  const IniFile ini(Path());
  EXPECT_EQ(ini.ReadInteger(u"Form", u"Left", -12), -12);
  EXPECT_EQ(ini.ReadString(u"Text", u"HScale", u"0.8"), u"0.8");
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

// --- Writing ---------------------------------------------------------------

struct Write {
  std::u16string section;
  std::u16string key;
  std::u16string value;
};

// A file, the writes made to it in order, and the bytes it must hold afterwards.
struct WriteCase {
  const char *name;
  std::string before; // "<missing>": no file
  // Must not be empty: the test reads back the last one.
  std::vector<Write> writes;
  std::string after;
};

// A value reads back as one line without the blanks around it.
std::u16string Stored(std::u16string value) {
  // Each CR and each LF becomes one space, so a CR LF pair leaves two: "1\r\n[Form]\nLeft=5" turns
  // into "1  [Form] Left=5".
  std::replace(value.begin(), value.end(), u'\r', u' ');
  std::replace(value.begin(), value.end(), u'\n', u' ');
  return TrimBlanksAndControls(value);
}

class IniWrite : public IniFileTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyTheKey) {
  const WriteCase &c = GetParam();
  if (c.before != "<missing>")
    Put(c.before);
  // One object makes all the writes of a case, so a later write has to build on what the earlier
  // ones left.
  IniFile ini(Path());
  for (const Write &w : c.writes)
    ini.WriteString(w.section, w.key, w.value);
  // The whole file is compared before reading back, since a value could read back well from a file
  // whose other lines were damaged.
  EXPECT_EQ(Bytes(), c.after);
  const Write &last = c.writes.back();
  EXPECT_EQ(ini.ReadString(last.section, last.key, u"default"), Stored(last.value));
}

// Much longer than a line of settings ever needs to be, to show that a line is not cut or split at
// some buffer size.
const std::string LongLine(100000, 'x');

// A new file gets CR LF; in an existing one an added line ends like the lines there. Only the
// value is replaced: "LEFT = 10  " becomes "LEFT = -3  ", with its spelling and blanks. A new key
// goes after the last line of its section, before the blank line that follows. A new section gets
// one blank line before it, and no second one if the file already ends with one. In
// FirstOfDuplicatesChanged, Top is added to the first [Form] although [FORM] below has a Top,
// because reading looks only in the first section of that name.
INSTANTIATE_TEST_SUITE_P(
    Settings, IniWrite,
    testing::Values(
        WriteCase{"NewFileLayout",
                  "<missing>",
                  {{u"Form", u"Left", u"748"},
                   {u"Form", u"Top", u"213"},
                   {u"Text", u"HScale", u"0.8"},
                   {u"Text", u"WScale", u"0.8"}},
                  "[Form]\r\nLeft=748\r\nTop=213\r\n\r\n[Text]\r\nHScale=0.8\r\nWScale=0.8\r\n"},
        WriteCase{"ForeignLinesKeptCrLf",
                  "; mine\r\n[Other]\r\nx = 1\r\n\r\n[form]\r\nLEFT = 10  \r\n??\r\nTop=5\r\n",
                  {{u"Form", u"Left", u"-3"}},
                  "; mine\r\n[Other]\r\nx = 1\r\n\r\n[form]\r\nLEFT = -3  \r\n??\r\nTop=5\r\n"},
        WriteCase{"KeyAddedAtEndOfSectionLf",
                  "[Form]\nLeft=1\n\n[Text]\nHScale=1\n",
                  {{u"Form", u"Top", u"2"}},
                  "[Form]\nLeft=1\nTop=2\n\n[Text]\nHScale=1\n"},
        // Found by fuzz_settings: a lone CR before the blank line's LF took that line.
        WriteCase{"KeyLineEndsLikeTheLineBefore",
                  "[Form]\rLeft=1\n\n[Text]\n",
                  {{u"Form", u"Top", u"2"}},
                  "[Form]\rLeft=1\nTop=2\n\n[Text]\n"},
        WriteCase{"KeyAddedToEmptySection",
                  "[Text]\n[Form]\n",
                  {{u"Text", u"WScale", u"0.9"}},
                  "[Text]\nWScale=0.9\n[Form]\n"},
        WriteCase{"SectionAddedAfterMissingNewline",
                  "[A]\r\nx=1",
                  {{u"Form", u"Left", u"3"}},
                  "[A]\r\nx=1\r\n\r\n[Form]\r\nLeft=3\r\n"},
        WriteCase{"SectionAddedAfterBlankLine",
                  "[A]\nx=1\n\n",
                  {{u"Form", u"Left", u"3"}},
                  "[A]\nx=1\n\n[Form]\nLeft=3\n"},
        WriteCase{"LastValueChangedWithoutNewline",
                  "[Text]\nHScale=0.8",
                  {{u"text", u"hscale", u"1.25"}},
                  "[Text]\nHScale=1.25"},
        WriteCase{"KeyAddedAfterMissingNewline",
                  "[Text]\nHScale=0.8",
                  {{u"Text", u"WScale", u"0.9"}},
                  "[Text]\nHScale=0.8\nWScale=0.9\n"},
        WriteCase{"FirstOfDuplicatesChanged",
                  "[Form]\nLeft=1\nLeft=2\n[FORM]\nLeft=3\nTop=4\n",
                  {{u"Form", u"Left", u"9"}, {u"Form", u"Top", u"8"}},
                  "[Form]\nLeft=9\nLeft=2\nTop=8\n[FORM]\nLeft=3\nTop=4\n"},
        WriteCase{"BinaryAndLongLinesKept",
                  "[Bin]\n\0\xFF\x81=\x82\r\r\n" + LongLine + "\n[Form]\nLeft=1\n\x93\xFA\n"s,
                  {{u"Form", u"Left", u"2"}},
                  "[Bin]\n\0\xFF\x81=\x82\r\r\n" + LongLine + "\n[Form]\nLeft=2\n\x93\xFA\n"s},
        WriteCase{"ByteOrderMarkKept",
                  "\xEF\xBB\xBF[Form]\r\nLeft=1\r\n",
                  {{u"Form", u"Left", u"2"}},
                  "\xEF\xBB\xBF[Form]\r\nLeft=2\r\n"},
        WriteCase{"ValueAsUtf8",
                  "[Text]\nHScale=\x94\x7B\n",
                  {{u"Text", u"HScale", u"倍率"}},
                  "[Text]\nHScale=倍率\n"},
        WriteCase{"LineBreakInValueCannotAddLines",
                  "<missing>",
                  {{u"Text", u"HScale", u"1\r\n[Form]\nLeft=5"}},
                  "[Text]\r\nHScale=1  [Form] Left=5\r\n"}),
    [](const testing::TestParamInfo<WriteCase> &param) { return std::string(param.param.name); });

TEST_F(IniFileTest, WriteIntegerIsPlainDecimal) {
  IniFile ini(Path());
  // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an int,
  // so the minus sign would be applied to a wider number.
  ini.WriteInteger(u"Form", u"Left", -2147483647 - 1);
  ini.WriteInteger(u"Form", u"Top", 0x20);
  // 0x20 comes out as 32: the form in which a number was once written is not kept.
  EXPECT_EQ(Bytes(), "[Form]\r\nLeft=-2147483648\r\nTop=32\r\n");
  EXPECT_EQ(ini.ReadInteger(u"Form", u"Left", Default), -2147483647 - 1);
}

// --- A UTF-16 file ---------------------------------------------------------

// The text in UTF-16 with its byte-order mark, as the Windows INI functions
// keep such a file.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    // Each unit is split into its bytes by hand, so the result does not depend on the byte order
    // of the machine that runs the test.
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    // The braces build a string of exactly two characters, which matters because one of them is
    // zero for each ASCII letter.
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// The parameter is true for big-endian files.
class Utf16IniFile : public IniFileTest, public testing::WithParamInterface<bool> {};

// Lines of its own (a comment in Japanese, a section of another program, a
// lone surrogate, line ends of every kind) stay as they were, unit for unit.
const std::u16string LoneSurrogate(1, char16_t{0xD800});
// Has to stay below LoneSurrogate: objects like these are initialized in the order in which they
// are defined, and this one is built from the other. It ends without a line end on purpose, so
// that adding a section has to supply one.
const std::u16string Foreign =
    u"; 設定 ☃\r\n[Other]\r\nKey=値" + LoneSurrogate + u"\n\n[Form]\rLeft=10\r\nTop=20";

TEST_P(Utf16IniFile, IsReadAndWrittenInUtf16KeyByKey) {
  const bool bigEndian = GetParam();
  Put(Utf16(Foreign, bigEndian));
  IniFile ini(Path());
  EXPECT_EQ(ini.ReadInteger(u"Form", u"Left", Default), 10);
  // Reading shows the lone surrogate as U+FFFD, but the comparison below expects the original unit
  // in the file. Writing must therefore not go through the decoded text of the other lines.
  EXPECT_EQ(ini.ReadString(u"other", u"key", u""), u"値\uFFFD");

  ini.WriteInteger(u"Form", u"Left", -5);
  ini.WriteInteger(u"Form", u"Top", 30);
  ini.WriteString(u"Text", u"HScale", u"0,8 倍");
  ini.WriteString(u"Text", u"WScale", u"😀");
  // Top=30 was the last line and had no line end; it gets one, and a blank line, when [Text] is
  // added. The lone CR after [Form] stays. 😀 takes two units, which must be stored as a pair in
  // the right order.
  EXPECT_EQ(Bytes(), Utf16(u"; 設定 ☃\r\n[Other]\r\nKey=値" + LoneSurrogate +
                               u"\n\n[Form]\rLeft=-5\r\nTop=30\r\n\r\n[Text]\r\nHScale=0,8 倍\r\n"
                               u"WScale=😀\r\n",
                           bigEndian));
  EXPECT_EQ(ini.ReadString(u"Text", u"HScale", u""), u"0,8 倍");
  EXPECT_EQ(ini.ReadString(u"Text", u"WScale", u""), u"😀");
  EXPECT_EQ(ini.ReadInteger(u"Form", u"Top", Default), 30);
}

TEST_P(Utf16IniFile, AnOddByteAtTheEndIsKept) {
  const bool bigEndian = GetParam();
  // The extra byte is half a unit and belongs to no character. It has to stay at the very end,
  // behind the changed text.
  Put(Utf16(u"[Form]\r\nLeft=1\r\n", bigEndian) + "\x7F");
  IniFile ini(Path());
  ini.WriteInteger(u"Form", u"Left", 2);
  EXPECT_EQ(Bytes(), Utf16(u"[Form]\r\nLeft=2\r\n", bigEndian) + "\x7F");
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, Utf16IniFile, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &param) {
                           return param.param ? "BigEndian" : "LittleEndian";
                         });

// The mark decides the encoding even when no text follows it: the new lines must come out in
// little-endian UTF-16, with the CR LF of a new file, and the mark must not be doubled.
TEST_F(IniFileTest, AByteOrderMarkAloneIsAnEmptyUtf16File) {
  Put("\xFF\xFE");
  IniFile ini(Path());
  ini.WriteInteger(u"Form", u"Left", 3);
  EXPECT_EQ(Bytes(), Utf16(u"[Form]\r\nLeft=3\r\n", false));
}

// --- Write failures ----------------------------------------------------------

std::string CannotCreate(const std::filesystem::path &path) {
  // Builds the part of the message that is the same on each system: the absolute path with the
  // system's own separators, in quotes. What the system adds after it is left to the caller.
  return ToUtf8(u"ファイル \"" + std::filesystem::absolute(path).make_preferred().u16string() +
                u"\" を作成できません。");
}

// The message names the full path and adds the system's reason.
void ExpectCannotCreate(IniFile &ini, const std::filesystem::path &path,
                        const std::string &reason = "") {
  // Without a reason any further text after the path will do; with one, the rest of the message
  // must equal it exactly.
  try {
    ini.WriteInteger(u"Form", u"Left", 1);
    // Reached only if nothing was thrown. Without it a write that wrongly succeeded would pass the
    // test unnoticed.
    ADD_FAILURE() << "the write succeeded";
  } catch (const Failure &failure) {
    const std::string message = failure.what();
    const std::string start = CannotCreate(path);
    EXPECT_EQ(message.substr(0, start.size()), start) << message;
    EXPECT_GT(message.size(), start.size()) << "no system error text: " << message;
    if (!reason.empty()) {
      EXPECT_EQ(message.substr(start.size()), reason);
    }
  }
}

TEST_F(IniFileTest, WriteIntoMissingFolderFails) {
  // The folder is missing, not just the file. The write must report that and not make the folder,
  // as the last line checks.
  const std::filesystem::path path = Path("missing") / "Pelorix.ini";
  IniFile ini(path);
  ExpectCannotCreate(ini, path, MissingFolderReason());
  EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

// Counts the entries directly in the folder, whatever their kind, without going into subfolders.
std::size_t FileCount(const std::filesystem::path &folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

// A name so long that no temporary name can be made beside it: the file must
// stay whole when its replacement cannot be written.
TEST_F(IniFileTest, FailedWriteLeavesFileWhole) {
  // 250 letters fit the usual limit of 255 for a file name, but leave room for only five more.
  const std::filesystem::path path = Path(std::string(250, 'n'));
  const std::string old = "[Form]\r\nLeft=5\r\n; keep\r\n";
  WriteFile(path, old);
  IniFile ini(path);
  ExpectCannotCreate(ini, path);
  EXPECT_EQ(ReadFile(path), old);
  // A count of one means that the failed attempt left no temporary file beside the old one.
  EXPECT_EQ(FileCount(folder_.Path()), 1u);
}

TEST_F(IniFileTest, ReadOnlyFolderFails) {
  // Where a read-only folder cannot be had, the write would succeed and the test would fail for no
  // fault of IniFile, so it is skipped with the reason.
  if (const std::string why = ReadOnlyFolderUnavailable(); !why.empty())
    GTEST_SKIP() << why;
  const std::string old = "[Form]\nLeft=5\n";
  Put(old);
  {
    // The block limits the guard's life: it is gone before the contents are compared and before
    // the fixture gives up its folder.
    const ReadOnlyFolder readOnly(folder_.Path());
    IniFile ini(Path());
    ExpectCannotCreate(ini, Path(), ReadOnlyFolderReason());
  }
  EXPECT_EQ(Bytes(), old);
}

} // namespace
