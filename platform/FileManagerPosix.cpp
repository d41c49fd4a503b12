// The desktop's file manager on freedesktop systems: asked over D-Bus
// (org.freedesktop.FileManager1) through dbus-send, and the folder opened with
// xdg-open when no file manager answers. dbus-send rather than libdbus: the
// program links no D-Bus library, and the call and its answer happen in a
// process of their own, so the window never waits for the file manager.
#include "Platform.h"
#include "Utf.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace Platform {
namespace {

// A file URI as file managers read it: every byte of the path's UTF-8 but the
// unreserved characters and "/" percent-encoded. That also keeps commas out
// of it, which dbus-send would take as separating the array's elements.
std::string FileUri(std::u16string_view path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : ToUtf8(path)) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
        byte == '/') {
      uri += c;
    } else {
      uri += '%';
      uri += hex[byte >> 4];
      uri += hex[byte & 0xF];
    }
  }
  return uri;
}

// The program's path as PATH finds it; empty when it is not there.
std::string FindProgram(const std::string &name) {
  const char *path = std::getenv("PATH");
  std::string_view folders = path ? path : "";
  while (!folders.empty()) {
    const std::size_t end = std::min(folders.find(':'), folders.size());
    const std::string_view folder = folders.substr(0, end);
    folders.remove_prefix(std::min(end + 1, folders.size()));
    if (folder.empty())
      continue;
    std::string candidate = std::string(folder) + "/" + name;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

// A program and its arguments, made ready for execve before fork: after fork
// the child may only make calls that are safe in a copy of a threaded process.
class Command {
public:
  Command(std::string program, const char *name, std::vector<std::string> arguments)
      : program_(std::move(program)), name_(name), arguments_(std::move(arguments)) {
    pointers_.push_back(name_.data());
    for (std::string &argument : arguments_)
      pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);
  }
  Command(const Command &) = delete;
  Command &operator=(const Command &) = delete;

  bool Found() const { return !program_.empty(); }
  // Only returns when the program cannot be started.
  void Exec() const { execve(program_.c_str(), pointers_.data(), environ); }

private:
  std::string program_;
  std::string name_;
  std::vector<std::string> arguments_;
  std::vector<char *> pointers_;
};

// Runs the first command, and the fallback when the first is missing or
// fails, cut off from this process: its own session, no descriptor of ours
// (a file manager that stays would otherwise hold the pipe a test runner or a
// terminal waits on), default signal handling.
[[noreturn]] void RunDetached(const Command &first, const Command &fallback, int devNull) {
  setsid();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // An ignored SIGCHLD would also hide the first command's exit status.
  signal(SIGCHLD, SIG_DFL);
  if (devNull >= 0) {
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
  }
  close_range(STDERR_FILENO + 1, ~0U, 0);

  if (first.Found()) {
    const pid_t pid = fork();
    if (pid == 0) {
      first.Exec();
      _exit(127);
    }
    int status = 0;
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      _exit(0);
  }
  if (fallback.Found())
    fallback.Exec();
  _exit(127);
}

// The commands run in a grandchild, which init (or the nearest subreaper)
// adopts and reaps; the child between them ends at once, and waiting for it
// is all the caller does.
void StartDetached(const Command &first, const Command &fallback) {
  if (!first.Found() && !fallback.Found())
    return;
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t child = fork();
  if (child == 0) {
    if (fork() == 0)
      RunDetached(first, fallback, devNull);
    _exit(0);
  }
  while (child > 0 && waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (devNull >= 0)
    close(devNull);
}

// Asks the file manager to show the URI with the given method, or opens the
// folder when that fails. The empty string is the startup id, which only a
// program that was itself started with one can pass on.
void AskFileManager(const char *method, const std::string &uri, std::u16string_view folder) {
  const Command call(FindProgram("dbus-send"), "dbus-send",
                     {"--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
                      "--type=method_call", "/org/freedesktop/FileManager1",
                      std::string("org.freedesktop.FileManager1.") + method, "array:string:" + uri,
                      "string:"});
  const Command openFolder(FindProgram("xdg-open"), "xdg-open", {ToUtf8(folder)});
  StartDetached(call, openFolder);
}

} // namespace

void ShowInFileManager(std::u16string_view folder, std::u16string_view fileName) {
  std::u16string file(folder);
  file += fileName;
  AskFileManager("ShowItems", FileUri(file), folder);
}

void OpenInFileManager(std::u16string_view folder) {
  AskFileManager("ShowFolders", FileUri(folder), folder);
}

} // namespace Platform
