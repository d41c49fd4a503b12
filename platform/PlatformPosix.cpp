#include "Cp932.h"
#include "Platform.h"
#include "Utf.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <langinfo.h>
#include <link.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

class PosixLibrary final : public DynamicLibrary {
public:
  explicit PosixLibrary(void *handle) : handle_(handle) {}
  ~PosixLibrary() override { dlclose(handle_); }
  PosixLibrary(const PosixLibrary &) = delete;
  PosixLibrary &operator=(const PosixLibrary &) = delete;
  void *Symbol(const char *name) const override { return dlsym(handle_, name); }
  std::filesystem::path File() const override {
    const link_map *map = nullptr;
    if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
      return {};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(map->l_name, error);
    return error ? std::filesystem::path(map->l_name) : file;
  }

private:
  void *handle_;
};

// Closes a file descriptor and removes a temporary file unless told the file
// has been handed over.
class TemporaryFile {
public:
  explicit TemporaryFile(std::string pattern) : path_(std::move(pattern)) {
    fd_ = mkstemp(path_.data());
    if (fd_ < 0)
      path_.clear();
  }
  ~TemporaryFile() {
    Close();
    if (!path_.empty())
      unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile &) = delete;
  TemporaryFile &operator=(const TemporaryFile &) = delete;

  int Fd() const { return fd_; }
  const std::string &Path() const { return path_; }
  bool Close() {
    if (fd_ < 0)
      return true;
    int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }
  void Release() { path_.clear(); }

private:
  std::string path_;
  int fd_ = -1;
};

} // namespace

unsigned OutputCodePage() {
  return 932;
}

// glibc's converter writes "?" where Windows writes a best-fit character
// (é as e, µ as μ): the files are made for Windows programs, so they are
// written as Windows writes them.
std::string EncodeCp932(std::u16string_view text) {
  return Cp932Table::Encode(text);
}

std::u16string DecodeCp932(std::string_view bytes) {
  return Cp932Table::Decode(bytes);
}

std::string EncodeForOutput(std::u16string_view text) {
  return EncodeCp932(text);
}

std::u16string DecodeWithoutBom(std::string_view bytes) {
  return DecodeCp932(bytes);
}

std::string LastErrorText() {
  return std::strerror(errno);
}

void ReplaceFileContents(const std::filesystem::path &target, std::string_view bytes) {
  TemporaryFile temporary(target.string() + ".XXXXXX");
  if (temporary.Fd() < 0)
    throw SaveFailure(LastErrorText());

  // mkstemp makes the file private; give it the mode a new file would get.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(temporary.Fd(), 0666 & ~mask);

  const char *data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = write(temporary.Fd(), data, left);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      throw SaveFailure(LastErrorText());
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (fsync(temporary.Fd()) != 0 || !temporary.Close())
    throw SaveFailure(LastErrorText());
  if (std::rename(temporary.Path().c_str(), target.c_str()) != 0)
    throw SaveFailure(LastErrorText());
  temporary.Release();
}

std::string ReadFileContents(const std::filesystem::path &file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw ReadFailure(LastErrorText());
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      const std::string reason = LastErrorText();
      close(fd);
      throw ReadFailure(reason);
    }
    if (got == 0)
      break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return bytes;
}

char16_t DecimalSeparator() {
  // The user's numeric locale as the environment names it, without changing
  // the process's own (C) locale, which the rest of the program relies on.
  const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr))
    return u'.';
  const std::u16string separator = ToUtf16(nl_langinfo_l(RADIXCHAR, user));
  freelocale(user);
  return separator.size() == 1 ? separator[0] : u'.';
}

LocalDateTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  // Unlike localtime, localtime_r need not look at the time zone again: a TZ
  // set after the first call would be ignored.
  tzset();
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::vector<std::u16string> CommandLineArguments(int argc, char **argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.push_back(ToUtf16(argv[i]));
  return arguments;
}

std::string ConsoleText(std::u16string_view text) {
  return ToUtf8(text);
}

std::filesystem::path ExecutablePath() {
  return std::filesystem::read_symlink("/proc/self/exe");
}

std::shared_ptr<DynamicLibrary> LoadDynamicLibrary(const std::filesystem::path &file,
                                                   std::string *reason) {
  void *handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char *error = dlerror();
    if (reason)
      *reason = error ? error : "";
    return nullptr;
  }
  return std::make_shared<PosixLibrary>(handle);
}

bool CallGuarded(void (*function)(void *), void *context) {
  function(context);
  return true;
}

} // namespace Platform
