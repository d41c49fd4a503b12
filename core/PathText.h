// Paths as the user sees them: native separators, UTF-16.
#pragma once

#include <filesystem>
#include <string>

// The path in the system's own form (backslashes on Windows).
std::u16string PathText(const std::filesystem::path &path);

// A folder as the user sees it, with its trailing separator.
std::u16string FolderText(const std::filesystem::path &folder);

// A path from text the user or the system gave.
std::filesystem::path TextPath(std::u16string_view text);
