// A recognizer whose character set can grow without changing what it reads.
#pragma once

#include "lstmrecognizer.h"
#include "unicharset.h"

// Tesseract's own trainer derives from LSTMRecognizer to reach the network,
// the character set and its recoder; so does this.
class GrowingRecognizer : public tesseract::LSTMRecognizer {
public:
  // Appends the characters of `added` that the set lacks. Each gets one code
  // of its own after the codes in use, with a network output that starts as
  // the mean of the others; every other character keeps its codes and its
  // outputs. Needs float weights. Returns how many characters were added.
  int AddCharacters(const tesseract::UNICHARSET &added);
};
