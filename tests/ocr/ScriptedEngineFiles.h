// Script and echo files of the scripted engine, for the binding's tests.
#pragma once

#include "TestFiles.h"

#include <filesystem>
#include <string>

// The value of a member of the echo, as written: a number, true, false, or a
// string with its quotes. Empty when the member is missing.
inline std::string EchoField(const std::string &echo, const std::string &name) {
  const std::string key = "\"" + name + "\": ";
  const std::size_t at = echo.find(key);
  if (at == std::string::npos)
    return {};
  std::size_t end = at + key.size();
  if (end < echo.size() && echo[end] == '"') {
    for (++end; end < echo.size() && echo[end] != '"'; ++end)
      if (echo[end] == '\\')
        ++end;
    return echo.substr(at + key.size(), end + 1 - at - key.size());
  }
  while (end < echo.size() && (echo[end] == '-' || (echo[end] >= '0' && echo[end] <= '9') ||
                               (echo[end] >= 'a' && echo[end] <= 'z')))
    ++end;
  return echo.substr(at + key.size(), end - at - key.size());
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
