#include "Platform.h"
#include "Utf.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <ctime>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

static_assert(std::endian::native == std::endian::little, "UTF-16LE is the native char16_t order");

// One iconv conversion descriptor, closed on every path.
class Iconv {
public:
  Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("No converter from ") + from + " to " + to);
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv &) = delete;
  Iconv &operator=(const Iconv &) = delete;

  // Converts as much as it can; returns false at an input it cannot convert.
  bool Convert(const char *&in, std::size_t &inLeft, std::string &out) {
    char buffer[4096];
    while (inLeft > 0) {
      char *outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t rc = iconv(cd_, const_cast<char **>(&in), &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return false;
      }
    }
    return true;
  }

private:
  iconv_t cd_;
};

class PosixLibrary final : public DynamicLibrary {
public:
  explicit PosixLibrary(void *handle) : handle_(handle) {}
  ~PosixLibrary() override { dlclose(handle_); }
  PosixLibrary(const PosixLibrary &) = delete;
  PosixLibrary &operator=(const PosixLibrary &) = delete;
  void *Symbol(const char *name) const override { return dlsym(handle_, name); }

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

std::string EncodeCp932(std::u16string_view text) {
  Iconv converter("CP932", "UTF-16LE");
  std::string out;
  const char *in = reinterpret_cast<const char *>(text.data());
  std::size_t inLeft = text.size() * sizeof(char16_t);
  while (!converter.Convert(in, inLeft, out)) {
    // A character the code page lacks: "?" stands in for it, a surrogate pair
    // or a lone surrogate alike.
    out.push_back('?');
    std::size_t step = 2;
    char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                          static_cast<unsigned char>(in[1]) << 8);
    if (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) {
      char16_t next = static_cast<char16_t>(static_cast<unsigned char>(in[2]) |
                                            static_cast<unsigned char>(in[3]) << 8);
      if (next >= 0xDC00 && next <= 0xDFFF)
        step = 4;
    }
    in += step;
    inLeft -= step;
  }
  return out;
}

std::u16string DecodeCp932(std::string_view bytes) {
  Iconv converter("UTF-16LE", "CP932");
  std::string out;
  const char *in = bytes.data();
  std::size_t inLeft = bytes.size();
  while (!converter.Convert(in, inLeft, out)) {
    out.append("\xFD\xFF", 2); // U+FFFD for a byte that starts no character
    ++in;
    --inLeft;
  }
  std::u16string text(out.size() / 2, u'\0');
  std::memcpy(text.data(), out.data(), text.size() * 2);
  return text;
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

std::shared_ptr<DynamicLibrary> LoadDynamicLibrary(const std::filesystem::path &file) {
  void *handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    return nullptr;
  return std::make_shared<PosixLibrary>(handle);
}

void ShowInFileManager(std::u16string_view, std::u16string_view) {}

void OpenInFileManager(std::u16string_view) {}

bool CallGuarded(void (*function)(void *), void *context) {
  function(context);
  return true;
}

} // namespace Platform
