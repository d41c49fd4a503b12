// pelorix-cli's command line: the options read the way they always were, and
// the errors say what they always said, with the exit status for usage (2)
// and for a failure (1). The runs themselves are tested end to end.
#include "CommandLine.h"
#include "CliRun.h"

#include "TestFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using Arguments = std::vector<std::u16string>;

// One finished run of the program: its exit status and everything it wrote to each stream. The two
// texts are kept apart so that a test can demand that one of them is empty.
struct Output {
  int status;
  std::string out;
  std::string err;
};

// Runs pelorix-cli's main part with the arguments, its output in files.
Output RunCli(const Arguments &arguments) {
  // A folder for this call alone, so that two runs never share their output files. It is declared
  // first and therefore outlives both streams and the reading at the end.
  TestFolder folder;
  // Binary mode keeps line ends as they are written. In text mode Windows would turn "\n" into
  // "\r\n", and the exact comparisons below would fail there.
  std::FILE *out = std::fopen((folder / "out").string().c_str(), "w+b");
  std::FILE *err = std::fopen((folder / "err").string().c_str(), "w+b");
  const int status = RunPelorixCli(arguments, "pelorix-cli", out, err);
  // Both streams are closed before the files are read: closing flushes what is still buffered, and
  // without it the texts could come back cut short or empty.
  std::fclose(out);
  std::fclose(err);
  return {status, ReadFile(folder / "out"), ReadFile(folder / "err")};
}

// A command line that must be refused, and the reason it must give.
struct UsageCase {
  Arguments arguments;
  // The message alone: the test adds "pelorix-cli: " before it and the newline after it.
  const char *error;
};

// GoogleTest finds this by its name and the argument's type, and uses it to show the parameter of
// a failed case. The arguments are converted because a std::ostream has no output for UTF-16
// strings; the quotes make empty arguments and blanks visible.
void PrintTo(const UsageCase &c, std::ostream *out) {
  for (const std::u16string &argument : c.arguments)
    *out << '"' << ToUtf8(argument) << "\" ";
}

class Usage : public testing::TestWithParam<UsageCase> {};

// The error text is compared whole, so a second line or a usage text after the message fails the
// case. Standard output must stay empty, as a script may be reading results from it.
TEST_P(Usage, EndsWithOneLineAndStatus2) {
  const Output output = RunCli(GetParam().arguments);
  EXPECT_EQ(output.status, 2);
  EXPECT_EQ(output.out, "");
  EXPECT_EQ(output.err, std::string("pelorix-cli: ") + GetParam().error + "\n");
}

// The first cases are errors of the parser, the later ones are combinations and values that
// pelorix-cli refuses after parsing. In "-help" the h is a known switch, so only e, l and p are
// reported. In "-ofoo" the rest of the argument is the value of -o, so the complaint is about the
// missing IMAGE and not about unknown letters. "0000000003x4" is refused although its width is
// only 3: leading zeros do not excuse ten digits.
INSTANTIATE_TEST_SUITE_P(
    Errors, Usage,
    testing::Values(
        UsageCase{{}, "IMAGE... or --records FILE --size WxH expected (see --help)"},
        UsageCase{{u"--bogus"}, "Unknown option 'bogus'."},
        UsageCase{{u"--bogus", u"--foo"}, "Unknown options: bogus, foo."},
        UsageCase{{u"-x"}, "Unknown option 'x'."},
        // One dash runs one-letter options together.
        UsageCase{{u"-help"}, "Unknown options: e, l, p."},
        UsageCase{{u"--HELP"}, "Unknown option 'HELP'."},
        UsageCase{{u"--help-all"}, "Unknown option 'help-all'."},
        UsageCase{{u"--records"}, "Missing value after '--records'."},
        UsageCase{{u"-o"}, "Missing value after '-o'."},
        // A missing value tells before unknown names do.
        UsageCase{{u"--bogus", u"--records"}, "Missing value after '--records'."},
        UsageCase{{u"--help=1"}, "Unexpected value after '--help'."},
        UsageCase{{u"-h=1"}, "Unexpected value after '-h'."},
        // A value may begin with a dash.
        UsageCase{{u"--records", u"--bogus"},
                  "--records FILE and --size WxH are required (see --help)"},
        UsageCase{{u"--records=a.txt"}, "--records FILE and --size WxH are required (see --help)"},
        UsageCase{{u"-ofoo"}, "IMAGE... or --records FILE --size WxH expected (see --help)"},
        UsageCase{{u"--size", u"1x1", u"a.png"}, "--size goes with --records only"},
        UsageCase{{u"--records", u"a", u"--engine", u"x"},
                  "--engine and --model go with IMAGE... only"},
        UsageCase{{u"--records", u"a", u"--size", u"1x1", u"b", u"c"}, "unexpected arguments: b c"},
        UsageCase{{u"--records", u"a", u"--size", u"1x1", u"--", u"-x"},
                  "unexpected arguments: -x"},
        UsageCase{{u"--height-factor", u"1,5", u"a.png"}, "--height-factor: not a number: 1,5"},
        UsageCase{{u"--height-factor", u"", u"a.png"}, "--height-factor: not a number: "},
        UsageCase{{u"--height-factor", u"1e999", u"--records", u"a", u"--size", u"1x1"},
                  "--height-factor: not a number: 1e999"},
        UsageCase{{u"--records", u"a", u"--size", u"10by10"},
                  "--size: expected WIDTHxHEIGHT in pixels, got \"10by10\""},
        UsageCase{{u"--records", u"a", u"--size", u"0000000003x4"},
                  "--size: expected WIDTHxHEIGHT in pixels, got \"0000000003x4\""},
        // The last of repeated values counts.
        UsageCase{{u"--records", u"a", u"--size", u"1x1", u"--size", u"x1"},
                  "--size: expected WIDTHxHEIGHT in pixels, got \"x1\""}));

// Help wins over the other arguments in each form tried: the long name, the short name beside an
// image, and "-ho x", where h is a switch and o, the last letter of the group, takes the next
// argument as its value.
TEST(PelorixCli, HelpListsTheOptions) {
  for (const Arguments &arguments :
       {Arguments{u"--help"}, Arguments{u"-h", u"a.png"}, Arguments{u"-ho", u"x"}}) {
    const Output output = RunCli(arguments);
    EXPECT_EQ(output.status, 0);
    EXPECT_TRUE(output.out.starts_with("Usage: pelorix-cli [options]\n")) << output.out;
    // Each option is looked for together with its value's name, so renaming either one fails here.
    for (const char *option : {"--records <FILE>", "--size <WxH>", "--height-factor <F>",
                               "-o <DIR>", "--engine <LIBRARY>", "--model <FILE>"})
      EXPECT_NE(output.out.find(option), std::string::npos) << option;
    EXPECT_EQ(output.err, "");
  }
}

// The command line itself is good, so the run gets past the usage checks and fails at its work:
// r.txt was never created. That gives status 1 where a usage error would give 2.
TEST(PelorixCli, AFailureHasStatus1) {
  TestFolder folder;
  // The size " 3X4 " also shows that blanks around it and a capital X are accepted; if they were
  // not, the status would be 2.
  const Output output = RunCli({u"--records", ToUtf16((folder / "r.txt").string()), u"--size",
                                u" 3X4 ", u"-o", ToUtf16((folder / "out").string())});
  EXPECT_EQ(output.status, 1);
  EXPECT_TRUE(output.err.starts_with("pelorix-cli: ")) << output.err;
  EXPECT_NE(output.err.find("r.txt"), std::string::npos) << output.err;
  // Nothing was written, so no folder was made for it.
  EXPECT_FALSE(std::filesystem::exists(folder / "out"));
}

TEST(PelorixCli, OutputFolderIsMadeWithItsParents) {
  TestFolder folder;
  WriteFile(folder / "r.txt", "1: A: (0,0),(10,0),(10,5),(0,5)\r\n");
  // Neither "new" nor "sub" exists yet, so making just the last folder would not be enough.
  const std::filesystem::path out = folder / "new" / "sub";
  const Output output = RunCli({u"--records", ToUtf16((folder / "r.txt").string()), u"--size",
                                u"20x10", u"-o", ToUtf16(out.string())});
  EXPECT_EQ(output.status, 0) << output.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(out / "result.dxf"));
}

TEST(PelorixCli, OutputFolderThatCannotBeMadeIsNamed) {
  TestFolder folder;
  WriteFile(folder / "r.txt", "1: A: (0,0),(10,0),(10,5),(0,5)\r\n");
  WriteFile(folder / "file", "");
  // A folder cannot be made inside a file, for root too.
  const std::filesystem::path out = folder / "file" / "sub";
  const Output output = RunCli({u"--records", ToUtf16((folder / "r.txt").string()), u"--size",
                                u"20x10", u"-o", ToUtf16(out.string())});
  EXPECT_EQ(output.status, 1);
  const std::string expected = "pelorix-cli: cannot create the folder " + out.string() + ": ";
  EXPECT_TRUE(output.err.starts_with(expected)) << output.err;
  // The 1 stands for the newline that ends the message. Only a text longer than the prefix and
  // that newline holds a reason.
  EXPECT_GT(output.err.size(), expected.size() + 1) << "the system's reason is missing";
}

// Tests the parser by itself, with options of its own instead of pelorix-cli's.
TEST(CommandLine, ValuesDefaultsAndPositionals) {
  // Each option has its names, the name of its value and its default. An empty value name makes it
  // a switch, as h and q are here; o and size take a value.
  CommandLine commandLine({{{u"h", u"help"}, u"", u""},
                           {{u"o"}, u"DIR", u"."},
                           {{u"size"}, u"WxH", u""},
                           {{u"q"}, u"", u""}});
  // "-qo=out" sets the switch q and gives o the value "out". A lone "-" is a positional argument.
  // "--" is dropped and ends the options, so the second "--size" is positional too, and so is the
  // empty string after it.
  commandLine.Parse({u"a", u"-qo=out", u"--size=3x4", u"-", u"--", u"--size", u""});
  EXPECT_TRUE(commandLine.IsSet(u"q"));
  EXPECT_FALSE(commandLine.IsSet(u"help"));
  EXPECT_EQ(commandLine.Value(u"o"), u"out");
  EXPECT_EQ(commandLine.Value(u"size"), u"3x4");
  EXPECT_EQ(commandLine.Positional(), (Arguments{u"a", u"-", u"--size", u""}));

  // Parsing again starts afresh: size, given in the first call, is back at its empty default. A
  // one-letter name also works after two dashes.
  commandLine.Parse({u"--o", u"x", u"-h"});
  EXPECT_TRUE(commandLine.IsSet(u"help"));
  EXPECT_EQ(commandLine.Value(u"o"), u"x");
  EXPECT_EQ(commandLine.Value(u"size"), u"");

  // With no arguments Value gives the default ".", while IsSet still tells that the user did not
  // give the option.
  commandLine.Parse({});
  EXPECT_EQ(commandLine.Value(u"o"), u".");
  EXPECT_FALSE(commandLine.IsSet(u"o"));
}

} // namespace
