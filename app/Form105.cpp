#include "Form105.h"

#include "Failure.h"
#include "IniFile.h"
#include "Messages.h"
#include "OcrRun.h"
#include "PathText.h"
#include "PictureFile.h"
#include "ProgramFolder.h"
#include "TextFile.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

// What the run shows, sent from the run's thread to the window's: each call
// becomes a task there, in the order of the calls. The run outlines the boxes
// on a picture of its own; the window is sent a copy to show meanwhile, and
// the outlined picture at the end.
class TForm105::RunView final : public OcrRunView {
public:
  explicit RunView(TForm105 &form) : form_(form), alive_(form.alive_) {}

  void Clear() override {
    Send([](TForm105 &form) { form.view_.ClearMemo(); });
  }
  void Append(std::u16string_view line) override {
    Send([line = std::u16string(line)](TForm105 &form) { form.view_.AppendMemoLine(line); });
  }
  // The window's thread is not held up: nothing waits to be let through.
  void ProcessPendingEvents() override {}
  Picture &ShowPicture(Picture picture) override {
    picture_ = std::move(picture);
    Send([copy = picture_](TForm105 &form) mutable { form.ShowRunPicture(std::move(copy)); });
    return picture_;
  }
  // The run is done with its picture: it goes to the window whole, not copied,
  // which spares a large picture's memory.
  void PictureChanged() override {
    Send([picture = std::move(picture_)](TForm105 &form) mutable {
      form.ShowRunPicture(std::move(picture));
    });
  }
  void SetStatus(std::u16string_view status) override {
    Send([status = std::u16string(status)](TForm105 &form) {
      form.view_.SetText(Control::Edit2, status);
    });
  }
  // The last thing the run sends.
  void Ended(std::exception_ptr failure) {
    Send([failure = std::move(failure)](TForm105 &form) { form.RunEnded(failure); });
  }

private:
  void Send(std::function<void(TForm105 &)> task) {
    form_.view_.RunOnWindowThread([&form = form_, alive = alive_, task = std::move(task)] {
      if (alive.lock())
        task(form);
    });
  }

  TForm105 &form_;
  std::weak_ptr<int> alive_;
  Picture picture_;
};

TForm105Environment ProgramEnvironment(FileManager &fileManager) {
  const ProgramFiles files = ThisProgramsFiles();
  return {files.filesFolder, files.settingsFile, files.readMeFile,
          DefaultOcrEngineSettings(files.programFolder, files.settingsFile), &fileManager};
}

std::filesystem::path SnapshotPathAt(const std::filesystem::path &filesFolder,
                                     const Platform::LocalDateTime &now) {
  const std::filesystem::path folder = filesFolder / "Screenshots";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  char stem[32];
  std::snprintf(stem, sizeof stem, "%04d%02d%02d_%02d%02d%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  std::filesystem::path path = folder / (std::string(stem) + ".png");
  for (int number = 2; std::filesystem::exists(path, ignored); ++number)
    path = folder / (std::string(stem) + "_" + std::to_string(number) + ".png");
  return path;
}

TForm105::TForm105(TForm105View &view, TForm105Environment environment)
    : view_(view), environment_(std::move(environment)),
      ownWorker_(environment_.background ? nullptr : std::make_unique<WorkerThread>()),
      background_(environment_.background ? environment_.background : ownWorker_.get()) {}

TForm105::~TForm105() {
  // The run's thread uses the view and this window until it ends; what it
  // sends meanwhile is dropped.
  alive_.reset();
  background_->Wait();
}

template <typename Handler> void TForm105::Handle(Handler &&handler) noexcept {
  try {
    handler();
  } catch (...) {
    try {
      view_.ShowError(FailureText(std::current_exception()));
    } catch (...) {
      // Nothing is left to tell the user with; the command has ended either way.
    }
  }
}

// --- Events -------------------------------------------------------------------

void TForm105::Created() {
  Handle([this] { FormCreate(); });
}

void TForm105::Destroying() {
  alive_.reset();
  background_->Wait();
  Handle([this] { FormDestroy(); });
}

void TForm105::Clicked(Control button) {
  Handle([&] {
    switch (button) {
    case Control::Button1:
    case Control::Button4:
      Button1Click(button);
      break;
    case Control::Button2:
      Button2Click();
      break;
    case Control::Button3:
      Button3Click();
      break;
    case Control::Button5:
      Button5Click();
      break;
    case Control::Button6:
      Button6Click();
      break;
    default:
      break;
    }
  });
}

void TForm105::SurfaceClicked() {
  Handle([this] { actPasteAndOCRExecute(); });
}

bool TForm105::KeyPressed(int key, ShiftState shift) {
  // Ctrl+V and nothing else held: AltGr, Shift or Alt make it another key.
  const bool paste = key == KeyV && shift.ctrl && !shift.shift && !shift.alt && !shift.altGr;
  if (paste)
    Handle([this] { actPasteAndOCRExecute(); });
  return paste;
}

void TForm105::MemoKeyPressed(int key, ShiftState shift) {
  Handle([&] { Memo1KeyDown(key, shift); });
}

void TForm105::FilesDropped(const std::vector<std::u16string> &paths) {
  Handle([&] { WMDropFiles(paths); });
}

void TForm105::Idle() {
  // A run pumps events; the PASTE button keeps the state the run gave it until
  // the run has ended.
  if (!running_)
    Handle([this] { actPasteAndOCRUpdate(); });
}

void TForm105::FrameKnown() {
  if (!running_)
    Handle([this] { PlaceWindow(); });
}

bool TForm105::CloseRequested() {
  // Waiting for the end, rather than stopping the run: the engine cannot be
  // interrupted inside its call, and what follows that call takes moments.
  if (running_)
    closeWanted_ = true;
  return !running_;
}

bool TForm105::RefusedWhileRunning() {
  // Runs never overlap, and nothing changes the path, the memo or the picture
  // under a running one: such a request is refused, not put off.
  if (running_)
    view_.Beep();
  return running_;
}

// --- OCR run ------------------------------------------------------------------

void TForm105::Button3Click() {
  if (RefusedWhileRunning())
    return;
  view_.ClearMemo();
  view_.SetText(Control::Edit2, u"");
  button6WasEnabled_ = view_.Enabled(Control::Button6);
  for (const Control button :
       {Control::Button6, Control::Button1, Control::Button2, Control::Button4})
    view_.SetEnabled(button, false);
  running_ = true;
  view_.SetBusyCursor(true);

  try {
    // The run's thread is given all it needs now and touches nothing of the
    // window; the files are written there too, result.txt before result.dxf.
    const std::filesystem::path image = TextPath(view_.Text(Control::Edit1));
    const double heightFactor = ParseHeightFactor(view_.Text(Control::Edit3));
    background_->Start([run = std::make_shared<RunView>(*this), image, heightFactor,
                        folder = environment_.filesFolder, engine = environment_.engine] {
      std::exception_ptr failure;
      try {
        RunOcr(image, heightFactor, folder / "result.txt", folder / "result.dxf", *run, engine,
               OtherExtension::EmptyPicture);
      } catch (...) {
        failure = std::current_exception();
      }
      run->Ended(failure);
    });
  } catch (...) {
    // The run never started.
    GiveButtonsBack();
    throw;
  }
}

void TForm105::ShowRunPicture(Picture picture) {
  image1_ = std::move(picture);
  imageWidth_ = image1_.width;
  imageHeight_ = image1_.height;
  view_.ShowPicture(image1_);
}

void TForm105::GiveButtonsBack() {
  // Also after a failed run, so that the user can go on.
  for (const Control button : {Control::Button1, Control::Button2, Control::Button4})
    view_.SetEnabled(button, true);
  view_.SetEnabled(Control::Button6, button6WasEnabled_);
  view_.SetBusyCursor(false);
  running_ = false;
}

void TForm105::RunEnded(const std::exception_ptr &failure) {
  GiveButtonsBack();
  if (failure)
    Handle([&] { std::rethrow_exception(failure); });
  if (std::exchange(closeWanted_, false))
    view_.CloseWindow();
}

// --- File and drop intake -----------------------------------------------------

void TForm105::Button2Click() {
  if (RefusedWhileRunning())
    return;
  const std::optional<std::u16string> chosen = view_.ChooseImageFile();
  if (chosen)
    SubmitImageFile(*chosen);
}

void TForm105::WMDropFiles(const std::vector<std::u16string> &paths) {
  // Only the first file of a drop is used, with its whole path.
  if (!paths.empty())
    SubmitImageFile(paths.front());
}

void TForm105::SubmitImageFile(std::u16string_view path) {
  if (RefusedWhileRunning())
    return;
  view_.SetText(Control::Edit1, path);
  view_.ClearMemo();
  image1_ = Picture();
  view_.ShowPicture(image1_);
  if (PictureFormatOf(view_.Text(Control::Edit1)))
    Button3Click();
}

// --- Clipboard capture --------------------------------------------------------

std::filesystem::path TForm105::SnapshotPath() const {
  return SnapshotPathAt(environment_.filesFolder, Platform::LocalNow());
}

void TForm105::actPasteAndOCRUpdate() {
  view_.SetEnabled(Control::Button6, view_.ClipboardHasPicture());
}

void TForm105::actPasteAndOCRExecute() {
  if (RefusedWhileRunning())
    return;
  actPasteAndOCRUpdate();
  PasteAndSaveFromClipboard(SnapshotPath());
}

void TForm105::Button6Click() {
  actPasteAndOCRExecute();
}

void TForm105::Memo1KeyDown(int key, ShiftState shift) {
  // Plain Ctrl+V never arrives here (the window's shortcut takes it): this is
  // Ctrl+Shift+V, Ctrl+Alt+V or AltGr+V, AltGr being Ctrl and Alt to Windows.
  if (key != KeyV || !(shift.ctrl || shift.altGr) || RefusedWhileRunning())
    return;
  view_.ShowNotice(Messages::MemoNotice());
  PasteAndSaveFromClipboard(SnapshotPath());
}

void TForm105::PasteAndSaveFromClipboard(const std::filesystem::path &fullName) {
  if (RefusedWhileRunning())
    return;
  if (!view_.ClipboardHasPicture()) {
    view_.ShowNotice(Messages::NoPictureOnClipboard());
    return;
  }
  SavePictureAsPng(view_.ClipboardPicture(), fullName);
  view_.AppendMemoLine(Messages::SnapshotSaved(PathText(fullName)));
  view_.SetText(Control::Edit1, PathText(fullName));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::error_code ignored;
  if (std::filesystem::exists(fullName, ignored) && view_.AskYesNo(Messages::AskRunOcr()))
    Button3Click();
}

// --- Buttons that show the outputs --------------------------------------------

void TForm105::Button1Click(Control sender) {
  const std::u16string_view fileName = sender == Control::Button1 ? u"result.dxf" : u"result.txt";
  environment_.fileManager->ShowItem(FolderText(environment_.filesFolder), fileName);
}

void TForm105::Button5Click() {
  environment_.fileManager->ShowFolder(FolderText(environment_.filesFolder));
}

// --- Settings and help text ---------------------------------------------------

void TForm105::PlaceWindow() {
  const IniFile settings(environment_.settingsFile);
  // 64-bit arithmetic: a place near the ends of the 32-bit range cannot wrap.
  const ScreenRect screen = view_.PrimaryScreen();
  const ScreenRect window = view_.WindowFrame();
  const std::int64_t screenLeft = screen.left;
  const std::int64_t screenTop = screen.top;
  const std::int64_t screenWidth = screen.width;
  const std::int64_t screenHeight = screen.height;
  const std::int64_t windowWidth = window.width;
  const std::int64_t windowHeight = window.height;
  // Division toward zero, as the integer division does.
  const auto centreLeft = static_cast<std::int32_t>(screenLeft + (screenWidth - windowWidth) / 2);
  const auto centreTop = static_cast<std::int32_t>(screenTop + (screenHeight - windowHeight) / 2);

  std::int64_t left = settings.ReadInteger(u"Form", u"Left", centreLeft);
  std::int64_t top = settings.ReadInteger(u"Form", u"Top", centreTop);
  if (left < screenLeft)
    left = screenLeft;
  if (top < screenTop)
    top = screenTop;
  // After the tests above: a window larger than the screen ends with its right
  // or bottom edge on the screen's edge.
  if (left + windowWidth > screenLeft + screenWidth)
    left = screenLeft + screenWidth - windowWidth;
  if (top + windowHeight > screenTop + screenHeight)
    top = screenTop + screenHeight - windowHeight;
  view_.MoveWindow(static_cast<int>(left), static_cast<int>(top));
}

void TForm105::FormCreate() {
  view_.SetText(Control::Edit1, u"");
  view_.SetText(Control::Edit2, u"");

  PlaceWindow();
  const IniFile settings(environment_.settingsFile);
  // Without settings, the factors are those of the design.
  view_.SetText(Control::Edit3,
                settings.ReadString(u"Text", u"HScale", DesignOf(Control::Edit3).text));
  view_.SetText(Control::Edit4,
                settings.ReadString(u"Text", u"WScale", DesignOf(Control::Edit4).text));

  std::error_code ignored;
  if (std::filesystem::exists(environment_.readMeFile, ignored))
    view_.SetMemoLines(
        DecodeTextFileLines(ReadFileBytes(environment_.readMeFile), WithoutBom::Utf8WhenValid));

  // Last: only a window that is fully set up takes dropped files.
  view_.AcceptDroppedFiles();
}

void TForm105::FormDestroy() {
  // A minimised or maximised window is saved at the place it would be
  // restored to.
  const ScreenRect place = view_.RestoredWindowFrame();
  IniFile settings(environment_.settingsFile);
  settings.WriteInteger(u"Form", u"Left", place.left);
  settings.WriteInteger(u"Form", u"Top", place.top);
  settings.WriteString(u"Text", u"HScale", view_.Text(Control::Edit3));
  settings.WriteString(u"Text", u"WScale", view_.Text(Control::Edit4));
}
