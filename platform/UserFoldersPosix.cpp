// The user's folders after the freedesktop base-directory conventions.
#include "Platform.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace Platform {
namespace {

std::filesystem::path Home() {
  if (const char *home = std::getenv("HOME"); home && *home)
    return home;
  // A session without HOME (a service, su without -l) still has a home folder.
  if (const passwd *user = getpwuid(getuid()); user && user->pw_dir)
    return user->pw_dir;
  return "/";
}

// The variable's folder when it names an absolute path; the conventions say a
// relative one is to be ignored.
std::filesystem::path BaseFolder(const char *variable, const std::filesystem::path &fallback) {
  if (const char *value = std::getenv(variable); value && *value == '/')
    return value;
  return Home() / fallback;
}

} // namespace

bool CanWriteInFolder(const std::filesystem::path &folder) {
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path UserDataFolder() {
  return BaseFolder("XDG_DATA_HOME", ".local/share") / "pelorix";
}

std::filesystem::path UserConfigFolder() {
  return BaseFolder("XDG_CONFIG_HOME", ".config") / "pelorix";
}

} // namespace Platform
