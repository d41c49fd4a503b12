// Files for tests: a folder of their own, whole files in and out, and the few
// file-system faults whose making differs between systems (one source per
// system is chosen by the build). A fault this system cannot make gives the
// reason, so that the test says so and skips.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// A fresh folder under the system's temporary folder, removed with its content.
class TestFolder {
public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder &) = delete;
  TestFolder &operator=(const TestFolder &) = delete;

  std::filesystem::path operator/(const std::string &name) const { return path_ / name; }
  std::filesystem::path operator/(const std::u16string &name) const { return path_ / name; }
  const std::filesystem::path &Path() const { return path_; }

private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path &file, const std::string &bytes);

// The file's bytes, or "<missing>" when it cannot be read.
std::string ReadFile(const std::filesystem::path &file);

// The system's own texts, as the platform layer reports them, for reading a
// file that does not exist and for writing into a folder that does not
// ("No such file or directory" for both on Linux).
std::string MissingFileReason();
std::string MissingFolderReason();

// --- Faults that differ between systems --------------------------------------

// Why this system cannot make a folder read-only for this process; empty when
// it can. Root writes into any folder; Windows has no such folder permission.
std::string ReadOnlyFolderUnavailable();

// Makes the folder read-only for this process until destroyed.
class ReadOnlyFolder {
public:
  explicit ReadOnlyFolder(const std::filesystem::path &folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder &) = delete;
  ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
  std::filesystem::path folder_;
};
// The system's text for writing into such a folder ("Permission denied").
std::string ReadOnlyFolderReason();

// Why this system cannot take the read permission of a file from this
// process; empty when it can.
std::string UnreadableFileUnavailable();
void MakeUnreadable(const std::filesystem::path &file);
std::string UnreadableFileReason();

// Why this system cannot limit the size of the files this process writes (as
// a full disk would); empty when it can.
std::string FileSizeLimitUnavailable();

// Files this process writes cannot grow beyond the limit until destroyed.
class FileSizeLimit {
public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};
// The system's text for a write beyond the limit ("File too large").
std::string FileSizeLimitReason();
