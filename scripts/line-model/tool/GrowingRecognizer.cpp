#include "GrowingRecognizer.h"

#include "unicharcompress.h"

#include <stdexcept>
#include <vector>

int GrowingRecognizer::AddCharacters(const tesseract::UNICHARSET &added) {
  if (IsIntMode()) {
    throw std::runtime_error("the network must have float weights to grow");
  }
  if (!IsRecoding()) {
    throw std::runtime_error("the network has no recoder");
  }
  tesseract::UNICHARSET &unicharset = GetUnicharset();
  const int oldSize = static_cast<int>(unicharset.size());
  const int oldRange = recoder_.code_range();
  // Without the special entries, the blank is encoded as the id after the
  // last character; it has to stay after the characters added.
  const bool blankAfterSet = !unicharset.has_special_codes();
  std::vector<tesseract::RecodedCharID> codes(oldSize + (blankAfterSet ? 1 : 0));
  for (int id = 0; id < static_cast<int>(codes.size()); ++id) {
    recoder_.EncodeUnichar(id, &codes[id]);
  }
  tesseract::RecodedCharID blank;
  if (blankAfterSet) {
    blank = codes.back();
    codes.pop_back();
  }
  unicharset.AppendOtherUnicharset(added);
  const int newSize = static_cast<int>(unicharset.size());
  for (int id = oldSize; id < newSize; ++id) {
    tesseract::RecodedCharID code;
    code.Set(0, oldRange + id - oldSize);
    codes.push_back(code);
  }
  if (blankAfterSet) {
    codes.push_back(blank);
  }
  recoder_.SetupDirect(codes);

  // Old outputs stay where they were; -1 asks for the mean of the others.
  std::vector<int> codeMap(recoder_.code_range(), -1);
  for (int code = 0; code < oldRange; ++code) {
    codeMap[code] = code;
  }
  network_->RemapOutputs(oldRange, codeMap);
  return newSize - oldSize;
}
