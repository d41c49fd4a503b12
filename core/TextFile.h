// The one decoder for the text files the program reads: ReadMe.txt, line
// records, and the values of the settings file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// How a file without a byte-order mark is read.
enum class WithoutBom {
  CodePage, // in the system's code page (Platform::DecodeWithoutBom)
  // As UTF-8 when the bytes are valid UTF-8, which Notepad writes without a
  // mark; else in the system's code page.
  Utf8WhenValid,
};

// The encoding comes from the byte-order mark (UTF-8, UTF-16 LE or BE), which
// is not part of the text; without one, withoutBom decides. Malformed
// sequences and lone surrogates become U+FFFD; so does an odd byte at the end
// of UTF-16. A second byte-order mark is text (U+FEFF).
std::u16string DecodeTextFile(std::string_view bytes, WithoutBom withoutBom = WithoutBom::CodePage);

// The lines of a text file, decoded as above and split at CR LF, LF or CR.
std::vector<std::u16string> DecodeTextFileLines(std::string_view bytes,
                                                WithoutBom withoutBom = WithoutBom::CodePage);

// Text with no byte-order mark to tell its encoding (a value of the settings
// file): UTF-8 when the bytes are valid UTF-8, else the system's code page.
std::u16string DecodeUtf8OrCodePage(std::string_view bytes);

// The UTF-16 code units of the bytes as they stand, in the byte order given;
// an odd byte at the end is left out. For editing a UTF-16 file in place;
// text to show goes through DecodeTextFile.
std::u16string Utf16Units(std::string_view bytes, bool bigEndian);

// UTF-16 as it came, with every surrogate that lacks its partner made U+FFFD.
std::u16string ReplaceLoneSurrogates(std::u16string_view text);

// The whole file. Throws Failure with the message CannotReadFile names and the
// system's reason when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path &file);
