// The desktop's file manager on freedesktop systems: asked over D-Bus
// (org.freedesktop.FileManager1) through dbus-send, and the folder opened with
// xdg-open when no file manager answers. dbus-send rather than libdbus: the
// program links no D-Bus library, and the call and its answer happen in a
// process of their own, waited for on a thread of its own, so the window never
// waits for the file manager.
#include "Platform.h"
#include "Utf.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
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

// A program found on PATH and its arguments; no program when it was not found.
struct Command {
  std::string program;
  std::vector<std::string> arguments; // after the program's name
};

// Starts a command cut off from this process: in a session of its own, with
// no descriptor of ours (a file manager that stays would otherwise hold the
// pipe that a terminal or a test runner waits on) and default signal
// handling. Gives its process id, or -1.
pid_t Spawn(const Command &command) {
  std::vector<char *> argv;
  std::string name = command.program.substr(command.program.rfind('/') + 1);
  argv.push_back(name.data());
  for (const std::string &argument : command.arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGCHLD);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  if (posix_spawn(&pid, command.program.c_str(), &actions, &attributes, argv.data(), environ) != 0)
    pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for a process of ours; false when its status cannot be had (a
// SIGCHLD that the program ignores reaps it unseen).
bool Wait(pid_t pid, int &status) {
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return false;
  return true;
}

// Runs the first command, and the fallback when the first is missing or
// fails, on a thread of its own that waits for them: the caller returns at
// once, and every process started is reaped here, also where no init process
// reaps orphans (containers).
void StartDetached(Command first, Command fallback) {
  if (first.program.empty() && fallback.program.empty())
    return;
  std::thread([first = std::move(first), fallback = std::move(fallback)] {
    int status = 0;
    if (!first.program.empty()) {
      const pid_t pid = Spawn(first);
      if (pid > 0 && (!Wait(pid, status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)))
        return;
    }
    if (!fallback.program.empty()) {
      const pid_t pid = Spawn(fallback);
      if (pid > 0)
        Wait(pid, status);
    }
  }).detach();
}

// Asks the file manager to show the URI with the given method, or opens the
// folder when that fails. The empty string is the startup id, which only a
// program that was itself started with one can pass on.
void AskFileManager(const char *method, const std::string &uri, std::u16string_view folder) {
  Command call{FindProgram("dbus-send"),
               {"--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
                "--type=method_call", "/org/freedesktop/FileManager1",
                std::string("org.freedesktop.FileManager1.") + method, "array:string:" + uri,
                "string:"}};
  Command openFolder{FindProgram("xdg-open"), {ToUtf8(folder)}};
  StartDetached(std::move(call), std::move(openFolder));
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
