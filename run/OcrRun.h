// The OCR run without the window: picture in, records, status text,
// result.txt and result.dxf out. The window and pelorix-cli both call it; the
// window adds only what touches its controls.
#pragma once

#include "OcrFromBitmap.h"
#include "Picture.h"
#include "TextList.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// What the run shows while it works: the memo for progress and records, the
// picture and the status line.
class OcrRunView : public OcrMemo {
public:
  // Takes the loaded picture, shows it and paints it at once, and returns the
  // shown copy, on which the boxes are outlined.
  virtual Picture &ShowPicture(Picture picture) = 0;
  // The shown copy has changed (outlines); called exactly once on every path
  // once the picture is shown, also when a later step fails, and the run does
  // not touch the copy afterwards.
  virtual void PictureChanged() = 0;
  virtual void SetStatus(std::u16string_view status) = 0;
};

// What becomes of a file that is neither BMP nor PNG: the window runs on an
// empty picture, pelorix-cli refuses it.
enum class OtherExtension { EmptyPicture, Refuse };

struct OcrRunResult {
  int lineCount = 0;
  TextList records;
  std::u16string status; // empty when no lines were found
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The height factor the window and pelorix-cli start with: the DXF text is
// this share of its box's height. Written with a full stop.
inline constexpr std::u16string_view DefaultHeightFactor = u"0.8";

// The height factor as the user wrote it, with the regional decimal
// separator; DefaultHeightFactor when the text is not a number.
double ParseHeightFactor(std::u16string_view text);

// The status text for the lines that CAD cannot show: "...行= 3, 7", or
// "...行はありません．" when badLines is blank.
std::u16string BadLinesStatus(std::u16string_view badLines);

// The picture the run works on: by its extension in any letter case, BMP or
// PNG at 32 bits per pixel; for another extension an empty picture, or a
// Failure when the rule says so.
Picture LoadRunPicture(const std::filesystem::path &imagePath, OtherExtension rule);

// Loads the picture, shows it, recognises it, sets the status when lines were
// found, saves the records as txtFile and the drawing (for a picture of the
// loaded size) as dxfFile. Throws Failure at the first failure; files not yet
// written keep their content.
OcrRunResult RunOcr(const std::filesystem::path &imagePath, double heightFactor,
                    const std::filesystem::path &txtFile, const std::filesystem::path &dxfFile,
                    OcrRunView &view, const OcrEngineSettings &engine, OtherExtension rule);
