#include "OcrRun.h"

#include "DrawingExport.h"
#include "Failure.h"
#include "Messages.h"
#include "PathText.h"
#include "PictureFile.h"
#include "RealText.h"
#include "Text.h"

#include <optional>
#include <utility>

double ParseHeightFactor(std::u16string_view text) {
  if (const std::optional<double> factor = ParseRegionalReal(text))
    return *factor;
  return *ParseReal(DefaultHeightFactor, u'.');
}

std::u16string BadLinesStatus(std::u16string_view badLines) {
  const std::u16string numbers = TrimBlanksAndControls(badLines);
  if (numbers.empty())
    return std::u16string(Messages::NoBadLinesStatus());
  return Messages::BadLinesStatus(ReplaceAll(numbers, u"\t", u", "));
}

Picture LoadRunPicture(const std::filesystem::path &imagePath, OtherExtension rule) {
  const std::optional<PictureFormat> format = PictureFormatOf(PathText(imagePath));
  if (format)
    return LoadPictureFile(imagePath, *format);
  if (rule == OtherExtension::EmptyPicture)
    return Picture{};
  throw Failure(Messages::NotBmpOrPng(PathText(imagePath)));
}

OcrRunResult RunOcr(const std::filesystem::path &imagePath, double heightFactor,
                    const std::filesystem::path &txtFile, const std::filesystem::path &dxfFile,
                    OcrRunView &view, const OcrEngineSettings &engine, OtherExtension rule) {
  OcrRunResult result;
  {
    Picture picture = LoadRunPicture(imagePath, rule);
    result.width = picture.width;
    result.height = picture.height;
    // From here the run works on the shown copy, where the outlines belong.
    Picture &shown = view.ShowPicture(std::move(picture));

    std::u16string badLines;
    try {
      result.lineCount = OcrFromBitmap(shown, result.records, badLines, view, engine);
    } catch (...) {
      // Whatever was outlined before the failure shows, as after a run.
      view.PictureChanged();
      throw;
    }
    // Shown before the files are written, so that a failed save cannot keep
    // the outlines from the screen.
    view.PictureChanged();
    if (result.lineCount > 0) {
      result.status = BadLinesStatus(badLines);
      view.SetStatus(result.status);
    }
  }
  SaveTextList(result.records, txtFile);
  DxfFromLineRecords(result.records, heightFactor, result.width, result.height, dxfFile);
  return result;
}
