// Script and echo files of the scripted engine, for the binding's tests.
#pragma once

#include "TestFiles.h"

#include <filesystem>
#include <regex>
#include <string>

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
