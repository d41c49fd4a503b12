// pelorix-line-cuts NETWORKFOLDER LIST
//
// Cuts drawn training lines out of their pictures exactly as the engine cuts
// the lines it reads, so that training and reading see the same pictures.
// Each row of LIST is "PICTURE<TAB>X<TAB>Y<TAB>WIDTH<TAB>HEIGHT<TAB>DEGREES<TAB>OUT":
// a picture holding one line whose ink lies in the box given turned by
// DEGREES counterclockwise about its middle. The
// engine's text detector looks at the picture; the box it finds for the line
// is cut (rules painted over first, as the engine does) and its ink on white
// written to OUT. When the detector finds the line only in pieces or not at
// all, the box given, grown as the detector grows its boxes, stands in. Prints
// how many lines took each way.
#include <LineImage.h>
#include <RuleEraser.h>
#include <TextDetector.h>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The detector's box stands for the line when it spans this share of the
// line's width; a line found in pieces is cut from the box given.
constexpr float kWholeLine = 0.9f;
// The detector's boxes reach about this share of the text's height beyond
// its ink on every side.
constexpr float kDetectorReach = 0.3f;
// A detector's box more than this many degrees off the line's direction is
// another line's.
constexpr float kSameDirection = 8;

// The line's place: the detector's box when it finds the whole line along
// the drawn direction, otherwise the drawn box grown as the detector grows
// its boxes.
TesseractEngine::LinePlace PlaceOfLine(TesseractEngine::TextDetector &detector, const cv::Mat &bgr,
                                       const cv::RotatedRect &ink, float degrees, bool &detected) {
  const float radians = degrees * static_cast<float>(CV_PI) / 180;
  const cv::Point2f along{std::cos(radians), -std::sin(radians)};
  float best = 0;
  cv::RotatedRect chosen;
  for (const cv::RotatedRect &box : detector.Detect(bgr)) {
    const float length = std::max(box.size.width, box.size.height);
    const cv::Point2f offset = box.center - ink.center;
    const float across = std::abs(offset.x * along.y - offset.y * along.x);
    const float turn = std::abs(std::remainder(TesseractEngine::LongAxis(box) - degrees, 180.0f));
    if (turn < kSameDirection && across < ink.size.height / 2 && length > best) {
      best = length;
      chosen = box;
    }
  }
  detected = best >= kWholeLine * ink.size.width;
  if (detected) {
    return TesseractEngine::PlaceReading(chosen, 0);
  }
  const float reach = kDetectorReach * ink.size.height;
  TesseractEngine::LinePlace place;
  place.centre = ink.center;
  place.along = along;
  place.length = ink.size.width + 2 * reach;
  place.thickness = ink.size.height + 2 * reach;
  return place;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s NETWORKFOLDER LIST\n", argv[0]);
    return 2;
  }
  try {
    TesseractEngine::TextDetector detector(std::filesystem::path(argv[1]) /
                                           "ch_PP-OCRv4_det_infer.onnx");
    std::ifstream list(argv[2]);
    std::string row;
    int detected = 0;
    int given = 0;
    while (std::getline(list, row)) {
      std::istringstream fields(row);
      std::string picture;
      std::string out;
      cv::Rect2f ink;
      float degrees = 0;
      std::getline(fields, picture, '\t');
      fields >> ink.x >> ink.y >> ink.width >> ink.height >> degrees;
      fields.ignore(1);
      std::getline(fields, out);
      cv::Mat bgr = cv::imread(picture, cv::IMREAD_COLOR);
      if (bgr.empty()) {
        std::fprintf(stderr, "cannot read %s\n", picture.c_str());
        return 1;
      }
      bool found = false;
      const cv::RotatedRect drawn{(ink.tl() + ink.br()) / 2, ink.size(), -degrees};
      const TesseractEngine::LinePlace place = PlaceOfLine(detector, bgr, drawn, degrees, found);
      ++(found ? detected : given);
      TesseractEngine::EraseRules(bgr);
      const TesseractEngine::ReadingCut cut = TesseractEngine::CutToRead(bgr, place, false);
      if (!cv::imwrite(out, cut.grey)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
      }
    }
    std::printf("%d lines cut from the detector's box, %d from the box given\n", detected, given);
  } catch (const std::exception &error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
