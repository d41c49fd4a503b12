/*
 * Makes the faults with POSIX modes and resource limits, each for as long as its object lives. The
 * reasons are the fixed English texts for the matching errors.
 */
#include "TestFiles.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const rootReason = "running as root, which reads and writes whatever the modes say";

} // namespace

std::string MissingFileReason() {
  return "No such file or directory";
}

std::string MissingFolderReason() {
  return "No such file or directory";
}

std::string ReadOnlyFolderUnavailable() {
  return geteuid() == 0 ? rootReason : "";
}

ReadOnlyFolder::ReadOnlyFolder(const std::filesystem::path &folder) : folder_(folder) {
  // Mode 0500 leaves the owner listing and entering but takes away creating and removing entries.
  chmod(folder_.c_str(), 0500);
}

ReadOnlyFolder::~ReadOnlyFolder() {
  // Writing must be back before TestFolder can empty this folder, so destroy this object first.
  chmod(folder_.c_str(), 0700);
}

std::string ReadOnlyFolderReason() {
  return "Permission denied";
}

std::string UnreadableFileUnavailable() {
  return geteuid() == 0 ? rootReason : "";
}

void MakeUnreadable(const std::filesystem::path &file) {
  chmod(file.c_str(), 0);
}

std::string UnreadableFileReason() {
  return "Permission denied";
}

std::string FileSizeLimitUnavailable() {
  return "";
}

struct FileSizeLimit::Saved {
  rlimit limit{};
  void (*handler)(int) = nullptr;
};

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) : saved_(std::make_unique<Saved>()) {
  getrlimit(RLIMIT_FSIZE, &saved_->limit);
  // A write beyond the limit then fails with EFBIG instead of ending the process.
  saved_->handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved_->limit;
  // Lowering only the soft limit lets the destructor raise it again without privileges.
  small.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit() {
  // The limit goes first, while its signal is still ignored.
  setrlimit(RLIMIT_FSIZE, &saved_->limit);
  std::signal(SIGXFSZ, saved_->handler);
}

std::string FileSizeLimitReason() {
  return "File too large";
}
