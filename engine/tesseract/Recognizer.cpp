#include "Recognizer.h"

#include "DirectionClassifier.h"
#include "EngineThreads.h"
#include "EngineTuning.h"
#include "LineDetection.h"
#include "LineReader.h"
#include "ReadingAttempts.h"
#include "ReadingOrder.h"
#include "RuleEraser.h"
#include "TextDetector.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace TesseractEngine {
namespace {

constexpr const char *kDetectorFile = "ch_PP-OCRv4_det_infer.onnx";
constexpr const char *kClassifierFile = "ch_ppocr_mobile_v2.0_cls_infer.onnx";

// Lines are read on this many threads, each with its own Tesseract instances.
int ReaderCount() {
  return EngineThreads().readers;
}

struct Networks {
  explicit Networks(const std::filesystem::path &folder)
      : detector(folder / kDetectorFile), classifier(folder / kClassifierFile) {}
  TextDetector detector;
  DirectionClassifier classifier;
};

// The networks of each folder, loaded once. Detection runs on OpenCV's
// threads, one a core (the first time, Tesseract loads beside it); the lines
// are then read on the readers' threads.
Networks &NetworksAt(const std::filesystem::path &folder) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::unique_ptr<Networks>> loaded;
  std::lock_guard lock(mutex);
  std::unique_ptr<Networks> &networks = loaded[folder];
  if (!networks) {
    cv::setNumThreads(EngineThreads().detector);
    networks = std::make_unique<Networks>(folder);
  }
  return *networks;
}

std::mutex &RecognitionMutex() {
  static std::mutex mutex;
  return mutex;
}

// Starts loading each reader's line model on threads of its own.
void PreloadLineModels(const ModelPlace &place) {
  for (int worker = 0; worker < ReaderCount(); ++worker) {
    LineReader::Preload(place.line.folder, place.line.language, worker);
  }
}

} // namespace

void LoadModels(const ModelPlace &place) {
  // Tesseract loads on other threads while the networks load here.
  PreloadLineModels(place);
  NetworksAt(place.networkFolder);
  for (int worker = 0; worker < ReaderCount(); ++worker) {
    LineReader::Model(place.line.folder, place.line.language, worker);
  }
}

std::vector<TextLine> Recognize(const ModelPlace &place, const PictureView &picture) {
  const std::lock_guard lock(RecognitionMutex());
  PreloadLineModels(place);
  Networks &networks = NetworksAt(place.networkFolder);
  const cv::Mat bgrx(picture.height, picture.width, CV_8UC4,
                     const_cast<std::uint8_t *>(picture.bgrx),
                     static_cast<std::size_t>(picture.step));
  cv::Mat bgr;
  cv::cvtColor(bgrx, bgr, cv::COLOR_BGRA2BGR);
  const std::vector<cv::RotatedRect> boxes =
      DetectLines([&](const cv::Mat &view) { return networks.detector.Detect(view); }, bgr);
  // Rules help the detector keep cells and labels apart, but only hinder reading.
  EraseRules(bgr);
  // The boxes are cut and read by every reader, each taking the next box as it
  // comes free; the direction classifier serves one at a time.
  std::vector<std::optional<TextLine>> found(boxes.size());
  std::atomic<std::size_t> next{0};
  std::mutex classifying;
  const UpsideDown upsideDown = [&](const cv::Mat &cut) {
    const std::lock_guard classifierLock(classifying);
    return networks.classifier.UpsideDown(cut);
  };
  const auto read = [&](int worker) {
    for (std::size_t i = next++; i < boxes.size(); i = next++) {
      std::vector<Attempt> attempts = CutBox(bgr, boxes[i], upsideDown);
      for (Attempt &attempt : attempts) {
        Read(attempt, place, worker);
      }
      const auto best = Surest(attempts);
      if (best != attempts.end() && !best->reading.Empty()) {
        TextLine line = ToLine(*best);
        if (Keep(line)) {
          found[i] = std::move(line);
        }
      }
    }
  };
  std::vector<std::future<void>> helpers;
  for (int worker = 1; worker < ReaderCount() && static_cast<std::size_t>(worker) < boxes.size();
       ++worker) {
    helpers.push_back(std::async(std::launch::async, read, worker));
  }
  try {
    read(0);
  } catch (...) {
    next = boxes.size(); // the helpers stop after their line; their futures wait for them
    throw;
  }
  for (std::future<void> &helper : helpers) {
    helper.get();
  }
  std::vector<TextLine> lines;
  for (std::optional<TextLine> &line : found) {
    if (line) {
      lines.push_back(std::move(*line));
    }
  }
  SortInReadingOrder(lines);
  return lines;
}

} // namespace TesseractEngine
