/*
 * Gives each test a folder with two random numbers in its name and moves whole files in and out in
 * binary, so line ends stay unchanged.
 */
#include "TestFiles.h"

#include <fstream>
#include <random>
#include <sstream>

TestFolder::TestFolder() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("pelorix-test-" + std::to_string(random()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path &file, const std::string &bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string ReadFile(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return "<missing>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
