#include "Form105Fixture.h"

#include "PathText.h"
#include "PictureFile.h"
#include "Text.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

// "run" is the engine's result code. A box lists four corners as x, y pairs, clockwise from the
// upper left: (10,10), (90,10), (90,30), (10,30).
const char *const TwoLineScript = R"({"run": 0, "lines": [
  {"text": "ABC 12", "box": [10, 10, 90, 10, 90, 30, 10, 30]},
  {"text": "温度 25m³/h 😀", "box": [10, 40, 90, 40, 90, 60, 10, 60]}
]})";
const char *const CleanScript = R"({"run": 0, "lines": [
  {"text": "A-102", "box": [10, 10, 90, 10, 90, 30, 10, 30]}]})";
const char *const EmptyScript = R"({"run": 0, "lines": []})";
const char *const FailingScript = R"({"run": 3, "lines": []})";

void RecordingFileManager::ShowItem(std::u16string_view folder, std::u16string_view fileName) {
  calls.push_back("item " + ToUtf8(folder) + "|" + ToUtf8(fileName));
}

void RecordingFileManager::ShowFolder(std::u16string_view folder) {
  calls.push_back("folder " + ToUtf8(folder));
}

void SteppedWork::Start(std::function<void()> work) {
  // The failure is only recorded and the function goes on.
  if (held_)
    ADD_FAILURE() << "a run started while another was held";
  if (hold)
    held_ = std::move(work);
  else
    work();
}

void SteppedWork::RunHeld() {
  // held_ is emptied before the work runs, so work that starts or waits for a run finds nothing
  // held. With nothing held this does nothing, which lets Wait be called at any time.
  if (const std::function<void()> work = std::exchange(held_, nullptr))
    work();
}

Form105Test::Form105Test() {
  std::random_device random;
  folder_ = std::filesystem::temp_directory_path() /
            ("pelorix-app-" + std::to_string(random()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(folder_);
  SetScript(TwoLineScript);
}

Form105Test::~Form105Test() {
  // The form was built on a reference to the view, so it has to go first. The folder is removed
  // last, with an error code so that the destructor cannot throw.
  form_.reset();
  view_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::filesystem::path Form105Test::Path(const std::string &name) const {
  return folder_ / std::filesystem::u8path(name);
}

void Form105Test::SetScript(const std::string &json) {
  script_ = Path("script.json");
  WriteBytes(script_, json);
}

std::filesystem::path Form105Test::WritePicture(const std::string &name, int width, int height,
                                                std::uint32_t argb) const {
  const std::filesystem::path path = Path(name);
  WriteBytes(path, EncodePng(FilledPicture(width, height, argb)));
  return path;
}

TForm105Environment Form105Test::Environment() {
  // The last two entries point at members of the fixture, so no window may outlive it.
  return {folder_,
          Path("Pelorix.ini"),
          Path("ReadMe.txt"),
          OcrEngineSettings{PELORIX_SCRIPTED_ENGINE, script_, "test key"},
          &fileManager,
          &work};
}

TForm105 &Form105Test::Open() {
  return Open(Environment());
}

TForm105 &Form105Test::Open(const TForm105Environment &environment) {
  // Any earlier form goes before its view, and without Destroying. References from a previous Open
  // or View are invalid afterwards.
  form_.reset();
  view_ = std::make_unique<RecordingView>();
  form_ = std::make_unique<TForm105>(*view_, environment);
  form_->Created();
  return *form_;
}

void Form105Test::Close() {
  if (form_)
    form_->Destroying();
  form_.reset();
}

std::u16string Shown(const std::filesystem::path &path) {
  return PathText(path);
}

std::string Shown8(const std::filesystem::path &path) {
  return ToUtf8(PathText(path));
}

void WriteBytes(const std::filesystem::path &file, const std::string &bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  if (!out)
    ADD_FAILURE() << "cannot write " << file;
}

std::string ReadBytes(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> FilesIn(const std::filesystem::path &folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto &entry : std::filesystem::directory_iterator(folder, ignored))
    if (entry.is_regular_file())
      names.push_back(ToUtf8(entry.path().filename().u16string()));
  // Directory order is unspecified, so the names are sorted to make comparisons stable.
  std::sort(names.begin(), names.end());
  return names;
}

bool StartsWith(const std::string &text, const std::string &start) {
  return text.rfind(start, 0) == 0;
}
