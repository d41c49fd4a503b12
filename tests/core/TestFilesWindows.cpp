/*
 * Declines the three faults by returning a reason for each, and leaves their classes and functions
 * without effect. The texts for missing files and folders come from Platform, after the matching
 * error code is set.
 */
#include "TestFiles.h"

#include "Platform.h"

#include <windows.h>

std::string MissingFileReason() {
  SetLastError(ERROR_FILE_NOT_FOUND);
  return Platform::LastErrorText();
}

std::string MissingFolderReason() {
  // Windows tells a missing folder from a missing file, so the two texts differ here.
  SetLastError(ERROR_PATH_NOT_FOUND);
  return Platform::LastErrorText();
}

std::string ReadOnlyFolderUnavailable() {
  return "Windows folders have no permission bits; a read-only attribute does not stop writes";
}

ReadOnlyFolder::ReadOnlyFolder(const std::filesystem::path &folder) : folder_(folder) {}

ReadOnlyFolder::~ReadOnlyFolder() = default;

std::string ReadOnlyFolderReason() {
  return "";
}

std::string UnreadableFileUnavailable() {
  return "Windows files have no POSIX permission bits to take reading away";
}

void MakeUnreadable(const std::filesystem::path &) {}

std::string UnreadableFileReason() {
  return "";
}

std::string FileSizeLimitUnavailable() {
  return "Windows has no limit on the size of the files a process writes (RLIMIT_FSIZE)";
}

// Empty but complete, as unique_ptr needs to create and destroy it.
struct FileSizeLimit::Saved {};

FileSizeLimit::FileSizeLimit(std::uint64_t) : saved_(std::make_unique<Saved>()) {}

FileSizeLimit::~FileSizeLimit() = default;

std::string FileSizeLimitReason() {
  return "";
}
