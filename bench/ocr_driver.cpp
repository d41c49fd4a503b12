// pelorix-engine-driver LIBRARY IMAGE [RUNS]
//
// Runs a recognition engine library on one picture (any format Leptonica
// reads) the way the program's binding does, and prints the line records
// "n: text: (x1,y1),(x2,y2),(x3,y3),(x4,y4)" as UTF-8, one a line. Used by the
// benchmark to time and score the engine without the program around it.
// With RUNS, it recognises the picture that many times in one process,
// creating and releasing every engine object each time as the program does,
// prints the records of the last run, and prints to stderr the heap in use
// after each run, so that memory growth shows.
#include <OcrEngineApi.h>

#include <leptonica/allheaders.h>

#include <dlfcn.h>
#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

template <class T> T Symbol(void *library, const char *name) {
  void *address = dlsym(library, name);
  if (address == nullptr) {
    std::fprintf(stderr, "The engine lacks %s\n", name);
  }
  return reinterpret_cast<T>(address);
}

// Leptonica keeps a 32-bit pixel as red, green, blue, alpha from the high byte down.
std::vector<std::uint8_t> ReadBgrx(const char *path, int &width, int &height) {
  PIX *read = pixRead(path);
  if (read == nullptr) {
    return {};
  }
  PIX *colour = pixConvertTo32(read);
  pixDestroy(&read);
  if (colour == nullptr) {
    return {};
  }
  width = static_cast<int>(pixGetWidth(colour));
  height = static_cast<int>(pixGetHeight(colour));
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  const l_uint32 *data = pixGetData(colour);
  const int wordsPerLine = pixGetWpl(colour);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const l_uint32 value = data[y * wordsPerLine + x];
      std::uint8_t *out = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      out[0] = static_cast<std::uint8_t>(value >> 8);
      out[1] = static_cast<std::uint8_t>(value >> 16);
      out[2] = static_cast<std::uint8_t>(value >> 24);
      out[3] = 255;
    }
  }
  pixDestroy(&colour);
  return pixels;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: pelorix-engine-driver LIBRARY IMAGE [RUNS]\n");
    return 2;
  }
  const int runs = argc == 4 ? std::atoi(argv[3]) : 1;
  void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto createInit = Symbol<TCreateOcrInitOptions>(library, "CreateOcrInitOptions");
  auto setDelayLoad =
      Symbol<TOcrInitOptionsSetUseModelDelayLoad>(library, "OcrInitOptionsSetUseModelDelayLoad");
  auto createPipeline = Symbol<TCreateOcrPipeline>(library, "CreateOcrPipeline");
  auto createProcess = Symbol<TCreateOcrProcessOptions>(library, "CreateOcrProcessOptions");
  auto setMaxLines = Symbol<TOcrProcessOptionsSetMaxRecognitionLineCount>(
      library, "OcrProcessOptionsSetMaxRecognitionLineCount");
  auto run = Symbol<TRunOcrPipeline>(library, "RunOcrPipeline");
  auto lineCount = Symbol<TGetOcrLineCount>(library, "GetOcrLineCount");
  auto getLine = Symbol<TGetOcrLine>(library, "GetOcrLine");
  auto content = Symbol<TGetOcrLineContent>(library, "GetOcrLineContent");
  auto boundingBox = Symbol<TGetOcrLineBoundingBox>(library, "GetOcrLineBoundingBox");
  auto releaseResult = Symbol<TReleaseOcrResult>(library, "ReleaseOcrResult");
  auto releaseProcess = Symbol<TReleaseOcrProcessOptions>(library, "ReleaseOcrProcessOptions");
  auto releasePipeline = Symbol<TReleaseOcrPipeline>(library, "ReleaseOcrPipeline");
  auto releaseInit = Symbol<TReleaseOcrInitOptions>(library, "ReleaseOcrInitOptions");
  if (!createInit || !setDelayLoad || !createPipeline || !createProcess || !setMaxLines || !run ||
      !lineCount || !getLine || !content || !boundingBox || !releaseResult || !releaseProcess ||
      !releasePipeline || !releaseInit || runs < 1) {
    return 1;
  }

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels = ReadBgrx(argv[2], width, height);
  if (pixels.empty()) {
    std::fprintf(stderr, "Cannot read %s\n", argv[2]);
    return 1;
  }

  for (int pass = 0; pass < runs; ++pass) {
    std::int64_t init = 0;
    std::int64_t pipeline = 0;
    std::int64_t process = 0;
    std::int64_t result = 0;
    createInit(&init);
    setDelayLoad(init, 0);
    createPipeline("oneocr.onemodel", "", init, &pipeline);
    createProcess(&process);
    setMaxLines(process, 1000);
    const TOcrImage image{3, width, height, 0, static_cast<std::int64_t>(width) * 4, pixels.data()};
    const std::int64_t code = run(pipeline, &image, process, &result);
    if (code != 0) {
      std::fprintf(stderr, "RunOcrPipeline failed with code %lld\n", static_cast<long long>(code));
      return 1;
    }
    const bool last = pass + 1 == runs;
    std::int64_t count = 0;
    lineCount(result, &count);
    for (std::int64_t index = 0; last && index < count; ++index) {
      std::int64_t line = 0;
      const char *text = nullptr;
      const TOcrLineBox *box = nullptr;
      if (getLine(result, index, &line) != 0 || line == 0 || content(line, &text) != 0 ||
          text == nullptr || boundingBox(line, &box) != 0) {
        continue;
      }
      std::printf("%lld: %s: (%ld,%ld),(%ld,%ld),(%ld,%ld),(%ld,%ld)\n",
                  static_cast<long long>(index + 1), text, std::lround(box->x1),
                  std::lround(box->y1), std::lround(box->x2), std::lround(box->y2),
                  std::lround(box->x3), std::lround(box->y3), std::lround(box->x4),
                  std::lround(box->y4));
    }
    releaseResult(result);
    releaseProcess(process);
    releasePipeline(pipeline);
    releaseInit(init);
    if (runs > 1) {
      std::fprintf(stderr, "run %d: heap in use %zu bytes\n", pass + 1, mallinfo2().uordblks);
    }
  }
  return 0;
}
