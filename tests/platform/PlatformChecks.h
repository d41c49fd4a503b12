// Checks that the tests of both systems share.
#pragma once

#include "Platform.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <random>
#include <string>

// A folder of its own for a test, removed with everything in it.
class TestFolder {
public:
  TestFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("pelorix-platform-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder &) = delete;
  TestFolder &operator=(const TestFolder &) = delete;
  const std::filesystem::path &Path() const { return path_; }
  std::size_t FileCount() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                  std::filesystem::directory_iterator()));
  }

private:
  std::filesystem::path path_;
};

// The text that reading the file fails with, or "(read)".
inline std::string ReadFailureText(const std::filesystem::path &file) {
  try {
    Platform::ReadFileContents(file);
  } catch (const Platform::ReadFailure &failure) {
    return failure.what();
  }
  return "(read)";
}

// Calls LocalNow within one second of the clock, trying again when a second
// goes by during the call, and compares it field by field with expected(now).
inline void ExpectLocalNowIs(const std::function<std::tm(std::time_t)> &expected) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    const Platform::LocalDateTime now = Platform::LocalNow();
    if (std::time(nullptr) != before)
      continue;
    const std::tm fields = expected(before);
    EXPECT_EQ(now.year, fields.tm_year + 1900);
    EXPECT_EQ(now.month, fields.tm_mon + 1);
    EXPECT_EQ(now.day, fields.tm_mday);
    EXPECT_EQ(now.hour, fields.tm_hour);
    EXPECT_EQ(now.minute, fields.tm_min);
    EXPECT_EQ(now.second, fields.tm_sec);
    return;
  }
  ADD_FAILURE() << "the clock never stood still for a call";
}
