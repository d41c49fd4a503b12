/*
 * Carries one pelorix-cli command line from its arguments to an exit status. Control takes one of
 * two ways: pictures go through OCR, each giving a text file and a drawing, or --records turns a
 * file of line records into a single drawing without OCR. Faults travel as exceptions to the
 * outermost function, which picks the status; the picture loop alone catches earlier, so that one
 * bad picture does not stop the rest. Usage checks come before the output folder is made.
 */
#include "CliRun.h"

#include "CommandLine.h"
#include "DrawingExport.h"
#include "Failure.h"
#include "OcrRun.h"
#include "PathText.h"
#include "Platform.h"
#include "ProgramFolder.h"
#include "RealText.h"
#include "TextFile.h"

#include <exception>
#include <filesystem>

namespace {

// The options with their value names and defaults, in the order the help
// text below lists them.
std::vector<CommandLineOption> Options() {
  // An empty value name makes -h a plain flag. Run() asks for options by these names, so a name
  // changed here has to change there too.
  return {
      {{u"h", u"help"}, u"", u""}, {{u"records"}, u"FILE", u""},
      {{u"size"}, u"WxH", u""},    {{u"height-factor"}, u"F", std::u16string(DefaultHeightFactor)},
      {{u"o"}, u"DIR", u"."},      {{u"engine"}, u"LIBRARY", u""},
      {{u"model"}, u"FILE", u""}};
}

// Everything after "Usage: <program>".
std::u16string HelpText() {
  return u" [options]\n"
         u"pelorix-cli [options] IMAGE...\n"
         u"  Recognises BMP and PNG pictures: result.txt and result.dxf for one picture,\n"
         u"  STEM.txt and STEM.dxf for each of several. Line records go to stdout.\n"
         u"pelorix-cli --records FILE --size WxH [options]\n"
         u"  Builds result.dxf from line records (\"n: text: (x1,y1),(x2,y2),(x3,y3),(x4,y4)\"),\n"
         u"  for instance from a result.txt corrected by hand.\n"
         u"\n"
         u"Options:\n"
         u"  -h, --help           Displays help on commandline options.\n"
         u"  --records <FILE>     Line records to draw (code page 932, or UTF-8 with a\n"
         u"                       byte-order mark).\n"
         u"  --size <WxH>         Size of the picture the records come from, in pixels.\n"
         u"  --height-factor <F>  Text height = box height x F (default " +
         std::u16string(DefaultHeightFactor) +
         u").\n"
         u"  -o <DIR>             Folder to write the results into, made when missing\n"
         u"                       (default: the current folder).\n"
         u"  --engine <LIBRARY>   Recognition engine library (default: the platform's,\n"
         u"                       beside the program).\n"
         u"  --model <FILE>       Model file (default: oneocr.onemodel beside the\n"
         u"                       program).\n";
}

// Pairs two streams it does not own, so nothing here closes them. UTF-16 text is converted just
// before writing; OutBytes() skips that for bytes that must go out unchanged.
class Console {
public:
  Console(std::FILE *out, std::FILE *err) : out_(out), err_(err) {}

  void Out(std::u16string_view text) const { Write(out_, Platform::ConsoleText(text)); }
  void OutBytes(std::string_view bytes) const { Write(out_, bytes); }
  void Err(std::u16string_view text) const { Write(err_, Platform::ConsoleText(text)); }
  void Error(std::u16string_view message) const {
    Err(u"pelorix-cli: " + std::u16string(message) + u"\n");
  }

private:
  static void Write(std::FILE *file, std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Flushing after each write keeps records and status in order when both streams end in the
    // same place.
    std::fflush(file);
  }
  std::FILE *out_;
  std::FILE *err_;
};

bool IsBlank(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The result is a view into the caller's text, which has to outlive it; text of blanks alone comes
// back empty.
std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// The height factor is written with a full stop, whatever the region says:
// scripts pass it on every system alike.
double ParseHeightFactorOption(const std::u16string &text) {
  // The default factor comes through here as well, so it too needs a full stop.
  const std::optional<double> value = ParseReal(text, u'.');
  if (!value)
    throw UsageError(u"--height-factor: not a number: " + text);
  return *value;
}

// WIDTHxHEIGHT, up to nine digits each.
std::pair<std::int32_t, std::int32_t> ParseSize(const std::u16string &text) {
  const std::u16string_view size = Trimmed(text);
  const std::size_t x = size.find_first_of(u"xX");
  const auto number = [](std::u16string_view digits) -> std::optional<std::int32_t> {
    // Nine digits give at most 999999999, below the 32-bit limit of 2147483647, so the sum needs
    // no overflow test.
    if (digits.empty() || digits.size() > 9)
      return std::nullopt;
    std::int32_t value = 0;
    for (const char16_t c : digits) {
      if (c < u'0' || c > u'9')
        return std::nullopt;
      value = value * 10 + (c - u'0');
    }
    return value;
  };
  // For " 640x480 " the blanks are gone, x is 3, and the halves give 640 and 480. "1x2x3" is
  // refused, because its second half "2x3" is not all digits.
  const auto width = number(size.substr(0, x));
  // Without an x, npos + 1 would wrap to 0 and read the whole text again as the height, so "640"
  // would pass as 640x640.
  const auto height = x == std::u16string_view::npos ? std::nullopt : number(size.substr(x + 1));
  if (!width || !height)
    throw UsageError(u"--size: expected WIDTHxHEIGHT in pixels, got \"" + text + u"\"");
  return {*width, *height};
}

// The folder the results go into, made with its parents when missing, as
// mkdir -p would.
std::filesystem::path OutputFolder(const std::u16string &text) {
  const std::filesystem::path folder = text.empty() ? std::filesystem::path(".") : TextPath(text);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // A plain file may already have this name without create_directories() reporting it, hence the
  // second look. Whether is_directory() finds another type or fails itself, the reason given is
  // not_a_directory.
  if (!error && !std::filesystem::is_directory(folder, error))
    error = std::make_error_code(std::errc::not_a_directory);
  if (error)
    throw Failure(u"cannot create the folder " + text + u": " + ToUtf16(error.message()));
  return folder;
}

// absolute() returns an empty path when it fails, and the joined path is used as it is then.
// Normalising drops the "." of the default folder: in /work, result.txt becomes /work/result.txt,
// not /work/./result.txt.
std::filesystem::path FileIn(const std::filesystem::path &folder,
                             const std::filesystem::path &name) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(folder / name, error);
  return (full.empty() ? folder / name : full).lexically_normal();
}

// The run's view without a window: it keeps the picture the outlines are
// drawn on and shows nothing.
class SilentView final : public OcrRunView {
public:
  // The reference returned points at the member, so it lasts as long as the view; another call
  // replaces the picture behind it.
  Picture &ShowPicture(Picture picture) override {
    picture_ = std::move(picture);
    return picture_;
  }
  void PictureChanged() override {}
  void SetStatus(std::u16string_view) override {}
  void Clear() override {}
  void Append(std::u16string_view) override {}
  void ProcessPendingEvents() override {}

private:
  Picture picture_;
};

// Runs OCR on every picture as the window does; one picture gives result.txt
// and result.dxf, several give STEM.txt and STEM.dxf each. A picture that fails
// is reported and the others still run.
int RunOcrOnPictures(const std::vector<std::u16string> &pictures, double heightFactor,
                     const std::filesystem::path &folder, const OcrEngineSettings &engine,
                     const Console &console) {
  int failures = 0;
  for (const std::u16string &picture : pictures) {
    const bool one = pictures.size() == 1;
    const std::filesystem::path stem =
        one ? std::filesystem::path("result") : TextPath(picture).stem();
    const std::u16string prefix = one ? u"" : picture + u": ";
    try {
      SilentView view;
      std::filesystem::path txt = stem, dxf = stem;
      // The extension is appended, not replaced: scan.v2.png has the stem scan.v2, and
      // replace_extension() would cut that to scan.txt instead of giving scan.v2.txt.
      txt += ".txt";
      dxf += ".dxf";
      const OcrRunResult result = RunOcr(TextPath(picture), heightFactor, FileIn(folder, txt),
                                         FileIn(folder, dxf), view, engine, OtherExtension::Refuse);
      // Reached only when RunOcr() returns, so a picture that throws prints no records here.
      // Records carry no picture name; with several pictures, the prefix on status and error lines
      // does.
      for (const std::u16string &record : result.records)
        console.Out(record + u"\n");
      if (!result.status.empty())
        console.Err(prefix + result.status + u"\n");
    } catch (const std::exception &error) {
      console.Error(prefix + ToUtf16(error.what()));
      ++failures;
    }
  }
  // One failed picture is enough for status 1, even when the others wrote their files.
  return failures == 0 ? 0 : 1;
}

int Run(const std::vector<std::u16string> &arguments, std::string_view programName,
        const Console &console) {
  CommandLine commandLine(Options());
  // Parse() throws before help is looked at, so --help beside an unknown option still ends as a
  // usage error.
  commandLine.Parse(arguments);
  if (commandLine.IsSet(u"help")) {
    // The program's name as the system gave it, byte for byte.
    console.OutBytes("Usage: ");
    console.OutBytes(programName);
    console.Out(HelpText());
    return 0;
  }

  if (!commandLine.IsSet(u"records")) {
    const std::vector<std::u16string> &pictures = commandLine.Positional();
    if (pictures.empty())
      throw UsageError(u"IMAGE... or --records FILE --size WxH expected (see --help)");
    if (commandLine.IsSet(u"size"))
      throw UsageError(u"--size goes with --records only");
    // Parsed before the folder is made, so a bad factor leaves no new folder behind.
    const double factor = ParseHeightFactorOption(commandLine.Value(u"height-factor"));
    const std::filesystem::path folder = OutputFolder(commandLine.Value(u"o"));
    // The settings file beside the program holds the model key, as for the window.
    const ProgramFiles files = ThisProgramsFiles();
    OcrEngineSettings settings = DefaultOcrEngineSettings(files.programFolder, files.settingsFile);
    if (commandLine.IsSet(u"engine")) {
      // The library named is the one that reads.
      settings.library = TextPath(commandLine.Value(u"engine"));
      settings.fallback.reset();
    }
    if (commandLine.IsSet(u"model")) {
      std::error_code error;
      const std::filesystem::path model = TextPath(commandLine.Value(u"model"));
      // A relative model path is resolved against the current folder; if that fails, it stays as
      // typed.
      const std::filesystem::path full = std::filesystem::absolute(model, error);
      settings.model = full.empty() ? model : full;
    }
    return RunOcrOnPictures(pictures, factor, folder, settings, console);
  }
  if (commandLine.IsSet(u"engine") || commandLine.IsSet(u"model"))
    throw UsageError(u"--engine and --model go with IMAGE... only");
  if (!commandLine.IsSet(u"size"))
    throw UsageError(u"--records FILE and --size WxH are required (see --help)");
  if (!commandLine.Positional().empty()) {
    std::u16string unexpected;
    for (const std::u16string &argument : commandLine.Positional())
      unexpected += (unexpected.empty() ? u"" : u" ") + argument;
    throw UsageError(u"unexpected arguments: " + unexpected);
  }

  const double factor = ParseHeightFactorOption(commandLine.Value(u"height-factor"));
  const auto [width, height] = ParseSize(commandLine.Value(u"size"));
  // Read before OutputFolder() runs below, so a failure here leaves no new folder.
  const TextList records =
      DecodeTextFileLines(ReadFileBytes(TextPath(commandLine.Value(u"records"))));
  const std::filesystem::path drawing = FileIn(OutputFolder(commandLine.Value(u"o")), "result.dxf");
  DxfFromLineRecords(records, factor, width, height, drawing);
  console.Err(PathText(drawing) + u"\n");
  return 0;
}

} // namespace

int RunPelorixCli(const std::vector<std::u16string> &arguments, std::string_view programName,
                  std::FILE *out, std::FILE *err) {
  const Console console(out, err);
  try {
    return Run(arguments, programName, console);
  } catch (const UsageError &error) {
    // UsageError is also a std::exception, so its handler has to stand first; behind the general
    // one, usage faults would end with status 1.
    console.Error(ToUtf16(error.what()));
    return 2;
  } catch (const std::exception &error) {
    console.Error(ToUtf16(error.what()));
    return 1;
  }
}
