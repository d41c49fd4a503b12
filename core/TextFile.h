// The one decoder for the text files the program reads: ReadMe.txt, line
// records, and the values of the settings file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The encoding comes from the byte-order mark (UTF-8, UTF-16 LE or BE), which
// is not part of the text; without one the bytes are in the system's code page
// (Platform::DecodeWithoutBom). Malformed sequences and lone surrogates become
// U+FFFD.
std::u16string DecodeTextFile(std::string_view bytes);

// The lines of a text file, decoded as above and split at CR LF, LF or CR.
std::vector<std::u16string> DecodeTextFileLines(std::string_view bytes);

// The whole file. Throws Failure with the message CannotReadFile names and the
// system's reason when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path &file);
