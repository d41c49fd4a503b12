// The few calls that differ between Windows and POSIX. One implementation per
// system is chosen by the build; nothing here needs Qt, so the Windows build of
// this layer can be compiled and tested on its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// --- Text encodings -------------------------------------------------------

// The code page files are written in: the ANSI code page on Windows (932 on
// Japanese Windows, 65001 when the system uses UTF-8); 932 elsewhere, since the
// files are meant for Japanese CAD.
unsigned OutputCodePage();

// Text in OutputCodePage(), with the UTF-8 byte-order mark in front when that
// code page is 65001. Characters the code page lacks become a best-fit
// character where Windows has one, else "?".
std::string EncodeForOutput(std::u16string_view text);

// Text as the system reads files that carry no byte-order mark: the ANSI code
// page on Windows, code page 932 elsewhere.
std::u16string DecodeWithoutBom(std::string_view bytes);

// Code page 932 (Shift-JIS with Microsoft's extensions) with the system
// converter's default handling of characters it lacks.
std::string EncodeCp932(std::u16string_view text);
std::u16string DecodeCp932(std::string_view bytes);

// --- Files ----------------------------------------------------------------

// The system's text for its last error (errno or GetLastError()).
std::string LastErrorText();

// Writes bytes to a temporary file in the target's folder and then replaces the
// target with it in one step, so that the old file stays whole until the new
// one is complete. On failure nothing is left behind and the target is as it
// was; throws SaveFailure carrying the system's error text.
void ReplaceFileContents(const std::filesystem::path &target, std::string_view bytes);

class SaveFailure : public std::runtime_error {
public:
  using std::runtime_error::runtime_error; // what() is the system's error text
};

// Reads a whole file. Throws ReadFailure carrying the system's error text when
// it cannot be opened or read.
std::string ReadFileContents(const std::filesystem::path &file);

class ReadFailure : public std::runtime_error {
public:
  using std::runtime_error::runtime_error; // what() is the system's error text
};

// The full path of the running executable.
std::filesystem::path ExecutablePath();

// True when this process may create files in the folder.
bool CanWriteInFolder(const std::filesystem::path &folder);

// --- The user's own folders ------------------------------------------------

// Where an installed program keeps the files a user makes with it, following
// the system's conventions: $XDG_DATA_HOME/pelorix (by default
// ~/.local/share/pelorix) for data and $XDG_CONFIG_HOME/pelorix (by default
// ~/.config/pelorix) for settings; on Windows the user's application-data
// folder, %APPDATA%\Pelorix, for both. Neither is created here.
std::filesystem::path UserDataFolder();
std::filesystem::path UserConfigFolder();

// --- Regional settings and the clock --------------------------------------

// The decimal separator of the user's regional settings, with which the user
// writes reals (the height factor) and line records hold them.
char16_t DecimalSeparator();

struct LocalDateTime {
  int year;
  int month; // 1 to 12
  int day;
  int hour; // 0 to 23
  int minute;
  int second;
};

// The local date and time now.
LocalDateTime LocalNow();

// --- Command line ---------------------------------------------------------

// The program's arguments after its name, as the system gives them: decoded
// from UTF-8 elsewhere, from the UTF-16 command line on Windows.
std::vector<std::u16string> CommandLineArguments(int argc, char **argv);

// Text as a console program writes it on standard output and standard error:
// UTF-8 elsewhere, the ANSI code page on Windows (as a redirected file there
// holds it).
std::string ConsoleText(std::u16string_view text);

// --- Dynamic libraries ----------------------------------------------------

class DynamicLibrary {
public:
  virtual ~DynamicLibrary() = default;
  // The address of an exported function, or null when the library lacks it.
  virtual void *Symbol(const char *name) const = 0;
  // The file the library was loaded from, however it was found.
  virtual std::filesystem::path File() const = 0;
};

// Loads a library by file name or path; null when it cannot be loaded, and
// then the system's reason in *reason when one is asked for. Unloaded when the
// last reference goes. On Windows the current folder and PATH are never
// searched: a bare name is looked for in the program folder and the system's
// folders, and a library named by its path finds the libraries it needs
// beside it first.
std::shared_ptr<DynamicLibrary> LoadDynamicLibrary(const std::filesystem::path &file,
                                                   std::string *reason = nullptr);

// --- The file manager -----------------------------------------------------

// The parameter text that has Explorer open a folder (given with its trailing
// separator) with one of its files selected: "/select," and the path, with no
// quotes even when the path holds blanks or commas.
std::u16string ExplorerSelectParameters(std::u16string_view folder, std::u16string_view fileName);

// Shows the folder (given with its trailing separator) in the system's file
// manager with the file selected, whether or not the file exists: Explorer on
// Windows, the desktop's file manager (org.freedesktop.FileManager1, else the
// folder opened by xdg-open) elsewhere. Starts it and returns at once; the
// outcome is not looked at and nothing is reported.
void ShowInFileManager(std::u16string_view folder, std::u16string_view fileName);

// Opens the folder (with its trailing separator) in the file manager, the
// same way.
void OpenInFileManager(std::u16string_view folder);

// --- Calls into outside code ---------------------------------------------

// Calls function(context) and tells whether it returned. On Windows, a fault
// or an exception of another runtime raised inside (a closed library's own C++
// exceptions, an access violation) ends the call there and gives false; C++
// exceptions of this program's own runtime pass on to the caller unchanged.
// Elsewhere the function is simply called. Keep the guarded code to the
// outside call itself: our own objects inside it may miss their destructors.
bool CallGuarded(void (*function)(void *context), void *context);

template <typename Function> bool CallGuarded(Function &function) {
  return CallGuarded([](void *callable) { (*static_cast<Function *>(callable))(); }, &function);
}

// --- Floating point -------------------------------------------------------

// Masks all six SSE floating-point exceptions and clears their pending flags
// (x86-64; nothing elsewhere). The masks stay set for the thread.
void MaskSseExceptions();
std::uint32_t SseControlWord();

// The x87 control word (x86-64; reads 0 and ignores writes elsewhere). Setting
// it clears pending x87 exceptions first.
std::uint16_t X87ControlWord();
void SetX87ControlWord(std::uint16_t word);

// Sets the x87 control word for a scope and puts the old one back on every path.
class X87ControlWordScope {
public:
  explicit X87ControlWordScope(std::uint16_t word) : saved_(X87ControlWord()) {
    SetX87ControlWord(word);
  }
  ~X87ControlWordScope() { SetX87ControlWord(saved_); }
  X87ControlWordScope(const X87ControlWordScope &) = delete;
  X87ControlWordScope &operator=(const X87ControlWordScope &) = delete;

private:
  std::uint16_t saved_;
};

} // namespace Platform
