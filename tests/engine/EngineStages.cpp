// engine_stages NETWORKFOLDER DATAFOLDER LANGUAGE PICTURE [CUTFOLDER]
//
// Writes what each stage of the engine makes of one picture, every number in
// full, so that two builds of the engine (Linux, and Windows under Wine) can
// be compared line by line and the first stage where they part found: the
// detector's probability map (a hash, and its sum), its boxes, the picture
// with its rules painted over, each box's cut as the reader gets it, and the
// reader's glyphs with their boxes and confidences. Each cut is also written
// to CUTFOLDER as a PGM file when one is given, with the probability map as
// raw floats; a PGM file as PICTURE is read as such a cut, and only the
// reader's stage runs. The stages run under the x87 control word the binding
// gives the engine, or the one PELORIX_STAGES_X87 names in hexadecimal. The
// engine itself reads more ways than these (a dark picture looked at twice,
// columns, the Latin model); they start from these stages.
//
// For example, with the Linux build in build and the Windows build in
// build-win:
//   build/bin/engine_stages build/bin build/bin pelorix_jpn snip.png >linux.txt
//   wine build-win/bin/engine_stages.exe Z:...\models Z:...\models\ pelorix_jpn
//     Z:...\snip.png >windows.txt
#include <LineImage.h>
#include <LineReader.h>
#include <RuleEraser.h>
#include <TextDetector.h>

#include "Picture.h"
#include "PictureFile.h"
#include "Platform.h"

#include <opencv2/imgproc.hpp>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::uint64_t Fnv1a(const cv::Mat &image) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (int row = 0; row < image.rows; ++row) {
    const auto *bytes = image.ptr<std::uint8_t>(row);
    for (std::size_t i = 0; i < image.cols * image.elemSize(); ++i) {
      hash ^= bytes[i];
      hash *= 0x100000001b3u;
    }
  }
  return hash;
}

void WritePgm(const std::filesystem::path &file, const cv::Mat &grey) {
  std::ofstream out(file, std::ios::binary);
  out << "P5\n" << grey.cols << " " << grey.rows << "\n255\n";
  for (int row = 0; row < grey.rows; ++row) {
    out.write(reinterpret_cast<const char *>(grey.ptr(row)), grey.cols);
  }
}

cv::Mat ReadPgm(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int width = 0;
  int height = 0;
  int maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  cv::Mat grey(height, width, CV_8U);
  in.read(reinterpret_cast<char *>(grey.data), static_cast<std::streamsize>(grey.total()));
  return grey;
}

// What Tesseract makes of the cut before its network reads it: the
// thresholded picture and the line's box.
void PrintTesseractInput(tesseract::TessBaseAPI &api, const cv::Mat &grey) {
  api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
  api.SetImage(grey.data, grey.cols, grey.rows, 1, static_cast<int>(grey.step));
  api.SetSourceResolution(300);
  Pix *binary = api.GetThresholdedImage();
  if (binary) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    const l_uint32 *data = pixGetData(binary);
    const std::size_t words = static_cast<std::size_t>(pixGetWpl(binary)) *
                              static_cast<std::size_t>(pixGetHeight(binary));
    for (std::size_t i = 0; i < words; ++i) {
      hash ^= data[i];
      hash *= 0x100000001b3u;
    }
    std::printf("  thresholded %dx%d %016" PRIx64 "\n", pixGetWidth(binary), pixGetHeight(binary),
                hash);
    pixDestroy(&binary);
  }
  api.Recognize(nullptr);
  const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (it) {
    do {
      int left = 0, top = 0, right = 0, bottom = 0;
      it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
      std::printf("  line box %d %d %d %d\n", left, top, right, bottom);
    } while (it->Next(tesseract::RIL_TEXTLINE));
  }
  api.Clear();
}

void PrintReading(tesseract::TessBaseAPI &api, const cv::Mat &grey) {
  PrintTesseractInput(api, grey);
  const TesseractEngine::Reading reading =
      TesseractEngine::ReadCut(api, grey, tesseract::PSM_SINGLE_LINE);
  std::printf("  reading %.9g\n", static_cast<double>(reading.confidence));
  for (const TesseractEngine::Glyph &glyph : reading.glyphs) {
    std::printf("  glyph %s %d %d %d %d %.9g%s\n", glyph.text.c_str(), glyph.box.x, glyph.box.y,
                glyph.box.width, glyph.box.height, static_cast<double>(glyph.confidence),
                glyph.spaceBefore ? " space" : "");
  }
}

// The detector's input and probability map for the whole picture, at the
// scale TextDetector::Detect looks at a picture it need not tile.
void PrintProbability(TesseractEngine::TextDetector &detector, const cv::Mat &bgr,
                      const char *cutFolder) {
  const TesseractEngine::DetectorSettings settings;
  float scale = settings.scale;
  const int longest = std::max(bgr.cols, bgr.rows);
  if (static_cast<float>(longest) * scale > static_cast<float>(settings.longestSide)) {
    scale = static_cast<float>(settings.longestSide) / static_cast<float>(longest);
  }
  const TesseractEngine::DetectorInput input = TesseractEngine::TextDetector::Input(bgr, scale);
  std::printf("resized %016" PRIx64 "\n", Fnv1a(input.resized));
  std::printf("input %016" PRIx64 "\n", Fnv1a(input.normalised));
  const cv::Mat probability = detector.Probability(input);
  std::printf("probability %016" PRIx64 " sum %.17g\n", Fnv1a(probability),
              cv::sum(probability)[0]);
  if (cutFolder) {
    std::ofstream out(std::filesystem::path(cutFolder) / "probability.f32", std::ios::binary);
    out.write(reinterpret_cast<const char *>(probability.data),
              static_cast<std::streamsize>(probability.total() * probability.elemSize()));
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s NETWORKFOLDER DATAFOLDER LANGUAGE PICTURE [CUTFOLDER]\n",
                 argv[0]);
    return 2;
  }
  // As the binding calls the engine; PELORIX_STAGES_X87 gives another word.
  const char *x87 = std::getenv("PELORIX_STAGES_X87");
  const Platform::X87ControlWordScope controlWord(
      static_cast<std::uint16_t>(x87 ? std::strtoul(x87, nullptr, 16) : 0x133F));
  try {
    const std::filesystem::path networks = argv[1];
    tesseract::TessBaseAPI &reader = TesseractEngine::LineReader::Model(argv[2], argv[3]);
    const std::filesystem::path pictureFile = argv[4];
    if (pictureFile.extension() == ".pgm") {
      const cv::Mat grey = ReadPgm(pictureFile);
      std::printf("cut %016" PRIx64 "\n", Fnv1a(grey));
      PrintReading(reader, grey);
      return 0;
    }
    const Picture picture = LoadPictureFile(pictureFile, PictureFormat::Png);
    const cv::Mat bgrx(picture.height, picture.width, CV_8UC4,
                       const_cast<std::uint32_t *>(picture.pixels.data()));
    cv::Mat bgr;
    cv::cvtColor(bgrx, bgr, cv::COLOR_BGRA2BGR);
    std::printf("picture %016" PRIx64 "\n", Fnv1a(bgr));
    TesseractEngine::TextDetector detector(networks / "ch_PP-OCRv4_det_infer.onnx");
    PrintProbability(detector, bgr, argc == 6 ? argv[5] : nullptr);
    const std::vector<cv::RotatedRect> boxes = detector.Detect(bgr);
    TesseractEngine::EraseRules(bgr);
    std::printf("erased %016" PRIx64 "\n", Fnv1a(bgr));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const cv::RotatedRect &box = boxes[i];
      std::printf("box %zu %.9g %.9g %.9g %.9g %.9g\n", i, static_cast<double>(box.center.x),
                  static_cast<double>(box.center.y), static_cast<double>(box.size.width),
                  static_cast<double>(box.size.height), static_cast<double>(box.angle));
      const TesseractEngine::ReadingCut cut =
          TesseractEngine::CutToRead(bgr, TesseractEngine::PlaceReading(box, 0), false);
      std::printf("  cut %dx%d %016" PRIx64 "\n", cut.grey.cols, cut.grey.rows, Fnv1a(cut.grey));
      if (argc == 6) {
        char name[32];
        std::snprintf(name, sizeof name, "cut-%03zu.pgm", i);
        WritePgm(std::filesystem::path(argv[5]) / name, cut.grey);
      }
      PrintReading(reader, cut.grey);
    }
  } catch (const std::exception &error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
