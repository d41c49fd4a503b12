// The desktop's file manager: stand-ins for dbus-send and xdg-open on PATH
// record their arguments; once more with the real dbus-send on a private
// session bus that has no file manager, watched by dbus-monitor.
#include "Platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// Sets an environment variable for a scope.
class ScopedVariable {
public:
  ScopedVariable(const char *name, const std::string &value) : name_(name) {
    if (const char *old = std::getenv(name))
      old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ScopedVariable(const ScopedVariable &) = delete;
  ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
  std::string name_;
  std::optional<std::string> old_;
};

std::string Read(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Waits up to ten seconds for something the started programs do.
bool WaitFor(const std::function<bool()> &done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// True when this process has no child left, running or unreaped. Looks
// without reaping one, which is the file manager call's own job.
bool NoChildLeft() {
  siginfo_t info{};
  return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
}

// A folder with stand-ins for the programs, first on PATH.
class FileManager : public testing::Test {
protected:
  FileManager() {
    char pattern[] = "/tmp/pelorix-file-manager-XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "bin");
  }
  ~FileManager() override {
    std::error_code ignored;
    fs::remove(root_ / "hold", ignored);
    // Stand-ins still waiting for the hold to go end on their own.
    WaitFor([this] { return !fs::exists(root_ / "dbus-send.started") || Ran("dbus-send"); });
    fs::remove_all(root_, ignored);
  }

  // A stand-in that records its arguments, NUL after each, and exits with the
  // status given. While the file "hold" exists it waits before recording.
  void StandIn(const std::string &name, int status) {
    const fs::path script = root_ / "bin" / name;
    std::ofstream(script) << "#!/bin/sh\n"
                          << "PATH=/usr/bin:/bin\n"
                          << "dir='" << root_.string() << "'\n"
                          << ": > \"$dir/" << name << ".started\"\n"
                          << "i=0\n"
                          << "while [ -e \"$dir/hold\" ] && [ $i -lt 200 ]; do\n"
                          << "  sleep 0.05; i=$((i + 1))\n"
                          << "done\n"
                          << "printf '%s\\0' \"$@\" > \"$dir/" << name << ".part\"\n"
                          << "mv \"$dir/" << name << ".part\" \"$dir/" << name << ".args\"\n"
                          << "exit " << status << "\n";
    fs::permissions(script, fs::perms::owner_all);
  }

  // Only the stand-ins and the system's own folders are on PATH.
  ScopedVariable OnlyStandIns() const {
    return ScopedVariable("PATH", (root_ / "bin").string() + ":/usr/bin:/bin");
  }

  bool Ran(const std::string &name) const { return fs::exists(root_ / (name + ".args")); }

  // The arguments a stand-in was started with, once it has recorded them.
  std::optional<Arguments> ArgumentsOf(const std::string &name) const {
    if (!WaitFor([&] { return Ran(name); }))
      return std::nullopt;
    Arguments arguments;
    std::stringstream record(Read(root_ / (name + ".args")));
    for (std::string argument; std::getline(record, argument, '\0');)
      arguments.push_back(argument);
    return arguments;
  }

  // Gives a fallback that would wrongly follow a successful call the time
  // to show itself.
  bool FallbackStayedAway(const std::string &name) const {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return !fs::exists(root_ / (name + ".started"));
  }

  std::string Folder(const std::string &tail) const { return root_.string() + "/" + tail; }
  std::u16string Folder16(const std::string &tail) const {
    return fs::path(Folder(tail)).u16string();
  }
  std::string Uri(const std::string &encodedTail) const {
    return "file://" + root_.string() + "/" + encodedTail; // the root needs no encoding
  }

  fs::path root_;
};

Arguments DbusCall(const std::string &method, const std::string &uri) {
  return {"--session",
          "--print-reply",
          "--dest=org.freedesktop.FileManager1",
          "--type=method_call",
          "/org/freedesktop/FileManager1",
          "org.freedesktop.FileManager1." + method,
          "array:string:" + uri,
          "string:"};
}

struct PathCase {
  std::string folderTail; // under the test's folder, with the trailing separator
  std::string fileName;
  std::string uriTail;
};

class FileManagerShows : public FileManager, public testing::WithParamInterface<PathCase> {};

TEST_P(FileManagerShows, TheFileByItsUriAndOpensNoFolder) {
  StandIn("dbus-send", 0);
  StandIn("xdg-open", 0);
  const ScopedVariable path = OnlyStandIns();
  Platform::ShowInFileManager(Folder16(GetParam().folderTail),
                              fs::path(GetParam().fileName).u16string());
  EXPECT_EQ(ArgumentsOf("dbus-send"), DbusCall("ShowItems", Uri(GetParam().uriTail)));
  EXPECT_TRUE(FallbackStayedAway("xdg-open"));
  EXPECT_TRUE(WaitFor(NoChildLeft));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FileManagerShows,
    testing::Values(
        PathCase{"Pelorix/", "result.dxf", "Pelorix/result.dxf"},
        // Blanks and commas: a comma would split dbus-send's array.
        PathCase{"a b,c/", "result.txt", "a%20b%2Cc/result.txt"},
        PathCase{"CAD 図面, 2024/", "result.dxf", "CAD%20%E5%9B%B3%E9%9D%A2%2C%202024/result.dxf"},
        PathCase{"100% #1?&=+;@'[]!$()*~_-./", "result.txt",
                 "100%25%20%231%3F%26%3D%2B%3B%40%27%5B%5D%21%24%28%29%2A~_-./"
                 "result.txt"},
        PathCase{"quote\" back\\slash/", "result.dxf", "quote%22%20back%5Cslash/result.dxf"}));

TEST_F(FileManager, OpenShowsTheFolderByItsUri) {
  StandIn("dbus-send", 0);
  StandIn("xdg-open", 0);
  const ScopedVariable path = OnlyStandIns();
  Platform::OpenInFileManager(Folder16("a b,c/"));
  EXPECT_EQ(ArgumentsOf("dbus-send"), DbusCall("ShowFolders", Uri("a%20b%2Cc/")));
  EXPECT_TRUE(FallbackStayedAway("xdg-open"));
}

// Without a file manager on the bus (dbus-send fails) or without dbus-send,
// xdg-open opens the folder, named as a path.
struct FallbackCase {
  bool haveDbusSend;
  bool open; // OpenInFileManager rather than ShowInFileManager
};

class FileManagerMissing : public FileManager, public testing::WithParamInterface<FallbackCase> {};

TEST_P(FileManagerMissing, XdgOpenOpensTheFolder) {
  if (GetParam().haveDbusSend)
    StandIn("dbus-send", 1);
  StandIn("xdg-open", 0);
  const ScopedVariable path("PATH", (root_ / "bin").string());
  if (GetParam().open)
    Platform::OpenInFileManager(Folder16("CAD 図面, 2024/"));
  else
    Platform::ShowInFileManager(Folder16("CAD 図面, 2024/"), u"result.txt");
  EXPECT_EQ(ArgumentsOf("xdg-open"), Arguments{Folder("CAD 図面, 2024/")});
  EXPECT_EQ(Ran("dbus-send"), GetParam().haveDbusSend);
  EXPECT_TRUE(WaitFor(NoChildLeft));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileManagerMissing,
                         testing::Values(FallbackCase{true, false}, FallbackCase{false, false},
                                         FallbackCase{true, true}, FallbackCase{false, true}));

TEST_F(FileManager, ReturnsAtOnceAndLeavesNoChildBehind) {
  StandIn("dbus-send", 1);
  StandIn("xdg-open", 0);
  const ScopedVariable path = OnlyStandIns();
  std::ofstream(root_ / "hold").flush();
  Platform::ShowInFileManager(Folder16("Pelorix/"), u"result.dxf");
  // dbus-send is held: had the call waited for it, it would have finished.
  EXPECT_TRUE(WaitFor([this] { return fs::exists(root_ / "dbus-send.started"); }));
  EXPECT_FALSE(Ran("dbus-send"));
  fs::remove(root_ / "hold");
  EXPECT_EQ(ArgumentsOf("xdg-open"), Arguments{Folder("Pelorix/")});
  // Both processes are reaped without the caller doing anything.
  EXPECT_TRUE(WaitFor(NoChildLeft));
}

TEST_F(FileManager, WithNeitherProgramNothingHappens) {
  const ScopedVariable path("PATH", (root_ / "bin").string());
  Platform::ShowInFileManager(Folder16("Pelorix/"), u"result.dxf");
  Platform::OpenInFileManager(Folder16("Pelorix/"));
  EXPECT_TRUE(NoChildLeft());
}

// A program of the test's own, ended with the test.
class Spawned {
public:
  Spawned(const Arguments &arguments, const fs::path &output) {
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
      argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Spawned() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Spawned(const Spawned &) = delete;
  Spawned &operator=(const Spawned &) = delete;
  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
  pid_t pid_ = -1;
};

TEST_F(FileManager, TheRealDbusSendSendsOneUriAndFallsBackWhenNoFileManagerAnswers) {
  for (const char *program :
       {"/usr/bin/dbus-daemon", "/usr/bin/dbus-send", "/usr/bin/dbus-monitor"})
    if (access(program, X_OK) != 0)
      GTEST_SKIP() << program << " is missing (Debian's dbus-daemon and dbus-bin)";
  const Spawned bus({"dbus-daemon", "--session", "--nofork", "--print-address=1"},
                    root_ / "address");
  std::string address;
  ASSERT_TRUE(WaitFor([&] {
    address = Read(root_ / "address");
    return address.find('\n') != std::string::npos;
  }));
  address.erase(address.find('\n'));
  const Spawned monitor({"dbus-monitor", "--address", address}, root_ / "monitor");
  // The monitor has taken its place once it has given up its own name.
  ASSERT_TRUE(
      WaitFor([&] { return Read(root_ / "monitor").find("NameLost") != std::string::npos; }));

  StandIn("xdg-open", 0);
  const ScopedVariable path = OnlyStandIns();
  const ScopedVariable session("DBUS_SESSION_BUS_ADDRESS", address);
  Platform::ShowInFileManager(Folder16("a b,c/"), u"result.txt");

  EXPECT_EQ(ArgumentsOf("xdg-open"), Arguments{Folder("a b,c/")});
  ASSERT_TRUE(
      WaitFor([&] { return Read(root_ / "monitor").find("ServiceUnknown") != std::string::npos; }));
  EXPECT_NE(Read(root_ / "monitor")
                .find("member=ShowItems\n"
                      "   array [\n"
                      "      string \"" +
                      Uri("a%20b%2Cc/result.txt") +
                      "\"\n"
                      "   ]\n"
                      "   string \"\"\n"),
            std::string::npos)
      << Read(root_ / "monitor");
  EXPECT_TRUE(bus.Running());
}

} // namespace
