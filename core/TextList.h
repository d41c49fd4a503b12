// An ordered list of text entries, held in memory and saved to a file in one
// go; result.txt and result.dxf are built this way. An entry may itself hold
// CR LF pairs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

using TextList = std::vector<std::u16string>;

// Writes every entry followed by CR LF, the last one included, in the code
// page files are written in (Platform::EncodeForOutput). The file is replaced
// in one step: a failure leaves the previous file whole and throws Failure
// with the message CannotCreateFile names.
void SaveTextList(const TextList &list, const std::filesystem::path &fileName);
