// Writes an integer ("fast") Tesseract model with float weights, so that
// lstmtraining can continue from it, and optionally with more characters:
//
//   FloatModel IN.traineddata OUT.traineddata [ADDED.unicharset]
//
// The characters of ADDED.unicharset that the model lacks are appended to its
// character set (see GrowingRecognizer). Every other component is copied as
// it is.
#include "GrowingRecognizer.h"
#include "serialis.h"
#include "tessdatamanager.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What write puts into a Tesseract file, in memory.
template <typename Write> std::vector<char> Written(const std::string &what, Write write) {
  // The TFile writes into this vector, so the vector is declared first and outlives it.
  std::vector<char> data;
  tesseract::TFile file;
  file.OpenWrite(&data);
  if (!write(file)) {
    throw std::runtime_error("cannot write the " + what);
  }
  return data;
}

void Overwrite(tesseract::TessdataManager &manager, tesseract::TessdataType type,
               const std::vector<char> &data) {
  manager.OverwriteEntry(type, data.data(), static_cast<int>(data.size()));
}

// Works on the model in memory and saves it as the last step. Every failure before that throws, so
// a model that cannot be read or converted leaves the output path untouched.
void ConvertModel(const std::string &in, const std::string &out, const std::string &added) {
  tesseract::TessdataManager manager;
  if (!manager.Init(in.c_str())) {
    throw std::runtime_error("cannot read the model " + in);
  }
  tesseract::TFile network;
  if (!manager.GetComponent(tesseract::TESSDATA_LSTM, &network)) {
    throw std::runtime_error(in + " has no LSTM network");
  }
  GrowingRecognizer recognizer;
  if (!recognizer.DeSerialize(&manager, &network)) {
    throw std::runtime_error("cannot read the LSTM network of " + in);
  }
  // The mode is known only once the network has been read, so this test follows DeSerialize.
  if (!recognizer.IsIntMode()) {
    throw std::runtime_error(in + " already has float weights");
  }
  // This has to come before AddCharacters, which throws when the network still has integer
  // weights.
  recognizer.ConvertToFloat();

  int addedCount = 0;
  if (!added.empty()) {
    tesseract::UNICHARSET characters;
    if (!characters.load_from_file(added.c_str())) {
      throw std::runtime_error("cannot read the character set " + added);
    }
    // AddCharacters changes the character set, the recoder and the network outputs together, so
    // all three components have to be written again. Saving only some of them would leave codes
    // that do not match the outputs. If the model already has every character, the count is 0 and
    // the components are still rewritten.
    addedCount = recognizer.AddCharacters(characters);
    Overwrite(manager, tesseract::TESSDATA_LSTM_UNICHARSET,
              Written("character set", [&](tesseract::TFile &file) {
                return recognizer.GetUnicharset().save_to_file(&file);
              }));
    Overwrite(manager, tesseract::TESSDATA_LSTM_RECODER,
              Written("recoder", [&](tesseract::TFile &file) {
                return recognizer.GetRecoder().Serialize(&file);
              }));
  }
  // Serialised after any growth, so that the stored network includes the outputs of the added
  // characters.
  Overwrite(manager, tesseract::TESSDATA_LSTM,
            Written("float network",
                    [&](tesseract::TFile &file) { return recognizer.Serialize(&manager, &file); }));
  if (!manager.SaveFile(out.c_str(), nullptr)) {
    throw std::runtime_error("cannot write " + out);
  }
  std::printf("%s: network %s, float weights, %d outputs, %d characters added\n", out.c_str(),
              recognizer.GetNetwork(), recognizer.NumOutputs(), addedCount);
}

} // namespace

int main(int argc, char **argv) {
  // A wrong call returns 2 and a failed conversion returns 1, so a calling script can tell them
  // apart.
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s IN.traineddata OUT.traineddata [ADDED.unicharset]\n", argv[0]);
    return 2;
  }
  try {
    // Without a third argument the empty string tells ConvertModel to leave the character set and
    // the recoder as they are.
    ConvertModel(argv[1], argv[2], argc == 4 ? argv[3] : "");
  } catch (const std::exception &failure) {
    std::fprintf(stderr, "FloatModel: %s\n", failure.what());
    return 1;
  }
  return 0;
}
