/*
 * Serves the program's needs from Windows: code-page conversion, error texts, file reading and
 * replacing, library loading, locale, clock, command line and Explorer. Text passes between UTF-16
 * and bytes through Narrow and Widen, both given an explicit length. Failures in the file
 * functions become SaveFailure or ReadFailure with the system's own words, which must be fetched
 * before another call changes the thread's last error. A save checks the target, fills a temporary
 * file beside it and renames that over the target, so a failed write leaves the old contents in
 * place.
 */
#include "Platform.h"
#include "Utf.h"

#include <windows.h>

#include <shellapi.h>

#include <vector>

namespace Platform {
namespace {

// Converts in two passes, the first measuring and the second filling a string of that size. Since
// the length is given, no terminating null is counted. The cast relies on wchar_t being 16 bits
// wide on Windows.
std::string Narrow(unsigned codePage, std::u16string_view text) {
  // The system call refuses a length of 0, so empty text is answered here.
  if (text.empty())
    return {};
  auto wide = reinterpret_cast<const wchar_t *>(text.data());
  int length = static_cast<int>(text.size());
  // No flags: characters the code page lacks get Windows' best-fit mapping or
  // the default character.
  int size = WideCharToMultiByte(codePage, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, wide, length, out.data(), size, nullptr, nullptr);
  return out;
}

// The mirror of Narrow: measure, then fill. The size is in UTF-16 units, not bytes, and may be
// smaller than the input when characters take several bytes.
std::u16string Widen(unsigned codePage, std::string_view bytes) {
  if (bytes.empty())
    return {};
  int length = static_cast<int>(bytes.size());
  int size = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  std::u16string out(static_cast<std::size_t>(size), u'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), length, reinterpret_cast<wchar_t *>(out.data()),
                      size);
  return out;
}

// The system allocates the message and it must be released with LocalFree. Inserts are ignored
// because there are no arguments to fill them, so a "%1" stays in the text for LoadDynamicLibrary
// to replace. A code without a message gives an empty string.
std::string ErrorText(DWORD code) {
  wchar_t *buffer = nullptr;
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
  std::u16string text;
  if (buffer) {
    text.assign(reinterpret_cast<const char16_t *>(buffer), length);
    LocalFree(buffer);
  }
  // System messages end in a line break: "Access is denied." followed by CR LF comes back as the
  // sentence alone.
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
    text.pop_back();
  return Narrow(CP_UTF8, text);
}

// Owns one reference to the module. Addresses got from Symbol must not be used after the last
// holder lets go, since the library may then be unloaded. Copying is barred because two owners
// would release the one reference twice.
class WindowsLibrary final : public DynamicLibrary {
public:
  explicit WindowsLibrary(HMODULE module) : module_(module) {}
  ~WindowsLibrary() override { FreeLibrary(module_); }
  WindowsLibrary(const WindowsLibrary &) = delete;
  WindowsLibrary &operator=(const WindowsLibrary &) = delete;
  void *Symbol(const char *name) const override {
    return reinterpret_cast<void *>(GetProcAddress(module_, name));
  }
  std::filesystem::path File() const override {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length =
          GetModuleFileNameW(module_, file.data(), static_cast<DWORD>(file.size()));
      if (length == 0)
        return {};
      // A buffer that is too small is filled and its full size returned, so only a smaller length
      // proves the path whole. The buffer otherwise doubles, 260 to 520 units, and the call is
      // repeated.
      if (length < file.size()) {
        file.resize(length);
        return file;
      }
      file.resize(file.size() * 2);
    }
  }

private:
  HMODULE module_;
};

// Closes a handle and removes the temporary file unless it was handed over.
class TemporaryFile {
public:
  explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {
    // CREATE_NEW fails if the name is taken, and the path is then cleared so that the destructor
    // does not delete a file this object did not create.
    handle_ = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
      path_.clear();
  }
  ~TemporaryFile() {
    // The handle shares nothing, so it has to be closed before the file can be deleted.
    Close();
    if (!path_.empty())
      DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile &) = delete;
  TemporaryFile &operator=(const TemporaryFile &) = delete;

  HANDLE Handle() const { return handle_; }
  const std::wstring &Path() const { return path_; }
  void Close() {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
    // Marking the handle closed lets the destructor call Close again after an explicit call.
    handle_ = INVALID_HANDLE_VALUE;
  }
  // Called once the file has been moved to its final name; with an empty path the destructor has
  // nothing to delete.
  void Release() { path_.clear(); }

private:
  std::wstring path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// A file that another program holds open (CAD keeps its drawing open) must
// fail the save with the system's sharing-violation text; replacing it would
// only report access denied.
void RequireExclusiveAccess(const std::filesystem::path &target) {
  // OPEN_EXISTING neither creates nor truncates, so this trial leaves the contents alone. Sharing
  // mode 0 makes it fail while another program has the file open for reading or writing.
  HANDLE handle = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return;
  }
  DWORD error = GetLastError();
  // A missing target is fine, as the save will create it. A missing folder also passes here and is
  // reported when the temporary file cannot be created.
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
    throw SaveFailure(ErrorText(error));
}

} // namespace

unsigned OutputCodePage() {
  return GetACP();
}

std::string EncodeForOutput(std::u16string_view text) {
  unsigned codePage = GetACP();
  // The byte order mark is written only when the ANSI code page is UTF-8; even empty text then
  // yields three bytes.
  std::string out = codePage == CP_UTF8 ? std::string("\xEF\xBB\xBF") : std::string();
  return out + Narrow(codePage, text);
}

std::u16string DecodeWithoutBom(std::string_view bytes) {
  return Widen(CP_ACP, bytes);
}

std::string EncodeCp932(std::u16string_view text) {
  return Narrow(932, text);
}

std::u16string DecodeCp932(std::string_view bytes) {
  return Widen(932, bytes);
}

// Call this straight after the failing function, before another system call can overwrite the
// error code.
std::string LastErrorText() {
  return ErrorText(GetLastError());
}

void ReplaceFileContents(const std::filesystem::path &target, std::string_view bytes) {
  RequireExclusiveAccess(target);
  // The temporary file stays in the target's folder, because the move below is not allowed to copy
  // between volumes. For process 1234 at tick 56789, "a.txt" gives "a.txt.1234.56789.tmp".
  std::wstring temporaryPath = target.wstring() + L"." + std::to_wstring(GetCurrentProcessId()) +
                               L"." + std::to_wstring(GetTickCount64()) + L".tmp";
  TemporaryFile temporary(temporaryPath);
  if (temporary.Handle() == INVALID_HANDLE_VALUE)
    throw SaveFailure(LastErrorText());
  const char *data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // WriteFile takes a 32-bit count, so a write is capped at 1 GiB: 2.5 GiB goes out as 1, 1 and
    // 0.5. The loop advances by what was written, not by what was asked.
    DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(temporary.Handle(), data, chunk, &written, nullptr))
      throw SaveFailure(LastErrorText());
    data += written;
    left -= written;
  }
  // The data is forced to disk before the rename, so that the target's name does not come to stand
  // for contents still in the cache.
  if (!FlushFileBuffers(temporary.Handle()))
    throw SaveFailure(LastErrorText());
  // The open handle does not share deletion, which a rename needs, so the move would fail without
  // this.
  temporary.Close();
  if (!MoveFileExW(temporary.Path().c_str(), target.wstring().c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw SaveFailure(LastErrorText());
  temporary.Release();
}

std::string ReadFileContents(const std::filesystem::path &file) {
  // Sharing for writing lets a file be read while another program has it open to write, provided
  // that program shares reading.
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    throw ReadFailure(LastErrorText());
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
      // The text is taken before CloseHandle, which could change the last error.
      const std::string reason = LastErrorText();
      CloseHandle(handle);
      throw ReadFailure(reason);
    }
    // A successful read of 0 bytes marks the end of the file.
    if (got == 0)
      break;
    bytes.append(buffer, got);
  }
  CloseHandle(handle);
  return bytes;
}

char16_t DecimalSeparator() {
  wchar_t separator[8] = {};
  // The count includes the terminating null, so 2 means exactly one character. A failure (0) or a
  // longer separator falls back to the point.
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) != 2)
    return u'.';
  return static_cast<char16_t>(separator[0]);
}

LocalDateTime LocalNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::vector<std::u16string> CommandLineArguments(int, char **) {
  // The 8-bit argv has lost every character outside the ANSI code page.
  int count = 0;
  wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::u16string> result;
  // Starts at 1 to leave out the program's name. If the split failed, the pointer is null and the
  // result is empty.
  for (int i = 1; arguments && i < count; ++i)
    result.emplace_back(reinterpret_cast<const char16_t *>(arguments[i]));
  LocalFree(arguments);
  return result;
}

std::string ConsoleText(std::u16string_view text) {
  return Narrow(CP_ACP, text);
}

std::filesystem::path ExecutablePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // Grows like WindowsLibrary::File. A failed call returns 0, which ends the loop with an empty
    // path.
    if (length < buffer.size())
      return std::filesystem::path(std::wstring(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

std::shared_ptr<DynamicLibrary> LoadDynamicLibrary(const std::filesystem::path &file,
                                                   std::string *reason) {
  // Never from the current folder or PATH, where a planted library could wait.
  // A bare name is looked for in the program folder and the system's folders;
  // a path names the library, and what it needs is found beside it first.
  std::error_code error;
  // Searching the library's own folder requires a full path, so a relative one is made absolute
  // first.
  const std::filesystem::path path =
      file.has_parent_path() ? std::filesystem::absolute(file, error) : file;
  const DWORD search = file.has_parent_path()
                           ? LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
                           : LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, search);
  if (!module) {
    if (reason) {
      // Some of the system's texts hold the file's place as "%1".
      const std::u16string text = ToUtf16(LastErrorText());
      // With "x.dll", the text "%1 is not a valid Win32 application." becomes "x.dll is not a
      // valid Win32 application."
      const std::size_t at = text.find(u"%1");
      *reason =
          at == std::u16string::npos
              ? ToUtf8(text)
              : ToUtf8(text.substr(0, at) + path.filename().u16string() + text.substr(at + 2));
    }
    return nullptr;
  }
  return std::make_shared<WindowsLibrary>(module);
}

namespace {

void StartExplorer(std::u16string_view parameters) {
  // The copy supplies the terminating null that ShellExecuteW needs and a view does not promise.
  const std::wstring text(parameters.begin(), parameters.end());
  ShellExecuteW(nullptr, L"open", L"explorer.exe", text.c_str(), nullptr, SW_SHOWNORMAL);
}

} // namespace

void ShowInFileManager(std::u16string_view folder, std::u16string_view fileName) {
  StartExplorer(ExplorerSelectParameters(folder, fileName));
}

void OpenInFileManager(std::u16string_view folder) {
  StartExplorer(folder);
}

} // namespace Platform
