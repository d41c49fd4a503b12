// The user's application-data folder on Windows.
#include "Platform.h"

#include <windows.h>

#include <shlobj.h>

#include <string>

namespace Platform {

bool CanWriteInFolder(const std::filesystem::path &folder) {
  // Access rights decide on Windows, not attributes: the one sure test is to
  // create a file there. It goes when its handle is closed.
  const std::wstring probe =
      (folder / (L"pelorix-" + std::to_wstring(GetCurrentProcessId()) + L".probe")).wstring();
  HANDLE handle = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return false;
  CloseHandle(handle);
  return true;
}

std::filesystem::path UserDataFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
    return std::filesystem::temp_directory_path() / L"Pelorix";
  return std::filesystem::path(folder) / L"Pelorix";
}

std::filesystem::path UserConfigFolder() {
  return UserDataFolder();
}

} // namespace Platform
