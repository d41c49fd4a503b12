// Script and echo files of the scripted engine, for the binding's tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

// A fresh folder under the system's temporary folder, removed with its content.
class TestFolder {
public:
  TestFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("pelorix-ocr-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder &) = delete;
  TestFolder &operator=(const TestFolder &) = delete;

  std::filesystem::path operator/(const std::string &name) const { return path_ / name; }
  const std::filesystem::path &Path() const { return path_; }

private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path &file, const std::string &text) {
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of a member of the echo, as written: a number, true, false, or a
// string with its quotes. Empty when the member is missing.
inline std::string EchoField(const std::string &echo, const std::string &name) {
  const std::regex pattern("\"" + name + "\": (\"(\\\\.|[^\"\\\\])*\"|[-0-9a-z]+)");
  std::smatch match;
  return std::regex_search(echo, match, pattern) ? match[1].str() : std::string();
}

// A path as a JSON string literal.
inline std::string Quoted(const std::filesystem::path &path) {
  std::string quoted = "\"";
  for (const char c : path.string()) {
    if (c == '\\' || c == '"')
      quoted.push_back('\\');
    quoted.push_back(c);
  }
  return quoted + "\"";
}
