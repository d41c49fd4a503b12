/*
 * Joins the entries into one text, encodes it and replaces the file with a single call, whose
 * failure becomes a Failure naming the full path.
 */
#include "TextList.h"

#include "Failure.h"
#include "Messages.h"
#include "PathText.h"
#include "Platform.h"

void SaveTextList(const TextList &list, const std::filesystem::path &fileName) {
  std::u16string text;
  // An empty list gives empty text.
  for (const std::u16string &entry : list) {
    text += entry;
    text += u"\r\n";
  }
  const std::string bytes = Platform::EncodeForOutput(text);
  try {
    Platform::ReplaceFileContents(fileName, bytes);
  } catch (const Platform::SaveFailure &failure) {
    throw Failure(Messages::CannotCreateFile(FullPathText(fileName), ToUtf16(failure.what())));
  }
}
