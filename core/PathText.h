// Paths as the user sees them: native separators, UTF-16.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The path in the system's own form (backslashes on Windows).
std::u16string PathText(const std::filesystem::path &path);

// The full path, made absolute against the current folder and without "." or
// ".." parts, in the system's own form: how messages name a file.
std::u16string FullPathText(const std::filesystem::path &path);

// A folder as the user sees it, with its trailing separator.
std::u16string FolderText(const std::filesystem::path &folder);

// A path from text the user or the system gave.
std::filesystem::path TextPath(std::u16string_view text);
