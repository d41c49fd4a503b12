// TForm105: the main window's behaviour, without a toolkit. It owns the
// window's state (the shown picture, the size of the last run's picture,
// whether a run is under way) and every handler; it reaches the controls only
// through TForm105View. The OCR run works on a thread of its own and sends
// what it shows to the window's thread; everything else happens there.
#pragma once

#include "BackgroundWork.h"
#include "FileManager.h"
#include "Form105View.h"
#include "OcrFromBitmap.h"
#include "Picture.h"
#include "Platform.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What the window reaches outside itself; the program passes the real ones,
// tests their own.
struct TForm105Environment {
  // Where result.txt, result.dxf and Screenshots go, and what the folder
  // button shows: the program folder, or the user's data folder for an
  // installed program (ProgramFiles).
  std::filesystem::path filesFolder;
  std::filesystem::path settingsFile;
  std::filesystem::path readMeFile;
  OcrEngineSettings engine;
  FileManager *fileManager = nullptr;
  // Where the OCR run works; null: a thread of the window's own.
  BackgroundWork *background = nullptr;
};

// The running program's folders and settings file (ThisProgramsFiles), and the
// engine beside the executable.
TForm105Environment ProgramEnvironment(FileManager &fileManager);

class TForm105 {
public:
  TForm105(TForm105View &view, TForm105Environment environment);
  // Waits for a run still under way.
  ~TForm105();
  TForm105(const TForm105 &) = delete;
  TForm105 &operator=(const TForm105 &) = delete;

  // --- Events as the front-ends forward them --------------------------------
  // Each runs its handler; a failure it raises is shown in the error box and
  // the window keeps running.

  // The controls are built and the window is not yet shown: FormCreate.
  void Created();
  // The window is being destroyed, its controls still hold their texts:
  // FormDestroy. A run still under way is waited for first, so that both its
  // files are written; what it would still show goes nowhere.
  void Destroying();
  // A button was clicked (Button3 never is: it cannot be seen).
  void Clicked(Control button);
  // A click on the window's own surface, outside every control.
  void SurfaceClicked();
  // A key pressed anywhere in the window, before the focused control sees it.
  // True when the window's shortcut (Ctrl+V) took it: the control must not
  // receive it.
  bool KeyPressed(int key, ShiftState shift);
  // A key pressed in the memo, after KeyPressed let it through.
  void MemoKeyPressed(int key, ShiftState shift);
  // Files dropped on the window, in the drop's order, full paths. The front-end
  // has finished the drop before it calls this.
  void FilesDropped(const std::vector<std::u16string> &paths);
  // The application has fallen idle, or the clipboard has changed.
  void Idle();
  // The window's frame has become known after it was shown (X11 tells it only
  // then): the place is worked out again with the frame included.
  void FrameKnown();
  // The user asks to close the window. False while a run is under way: the
  // run ends first, with both its files, and then the window is closed
  // (CloseWindow).
  bool CloseRequested();

  // --- Handlers ---------------------------------------------------------------
  // They raise their failures; the events above report them.
  void FormCreate();
  void FormDestroy();
  void Button1Click(Control sender); // Button1 shows result.dxf, Button4 result.txt
  void Button2Click();
  void Button3Click(); // the OCR run
  void Button5Click();
  void Button6Click();
  void Memo1KeyDown(int key, ShiftState shift);
  void actPasteAndOCRExecute();
  void actPasteAndOCRUpdate();
  void WMDropFiles(const std::vector<std::u16string> &paths);
  void PasteAndSaveFromClipboard(const std::filesystem::path &fullName);

  // The common tail of the file dialog and a drop: the path goes into Edit1
  // and a BMP or PNG file is recognised at once.
  void SubmitImageFile(std::u16string_view path);

  // The path of the next clipboard snapshot in the Screenshots folder, which is
  // created first.
  std::filesystem::path SnapshotPath() const;

  // --- State --------------------------------------------------------------------
  bool Running() const { return running_; }
  // The picture Image1 shows, with the outlines of the last run.
  const Picture &Image1() const { return image1_; }
  // The size of the picture of the latest run; 0 before the first.
  std::int32_t ImageWidth() const { return imageWidth_; }
  std::int32_t ImageHeight() const { return imageHeight_; }

private:
  class RunView;

  template <typename Handler> void Handle(Handler &&handler) noexcept;
  bool RefusedWhileRunning();
  void PlaceWindow();
  void ShowRunPicture(Picture picture);
  void GiveButtonsBack();
  void RunEnded(const std::exception_ptr &failure);

  TForm105View &view_;
  TForm105Environment environment_;
  std::unique_ptr<WorkerThread> ownWorker_;
  BackgroundWork *background_;
  // What a run sends to the window holds this weakly: it does nothing once the
  // window is being destroyed.
  std::shared_ptr<int> alive_ = std::make_shared<int>();
  Picture image1_;
  std::int32_t imageWidth_ = 0;
  std::int32_t imageHeight_ = 0;
  bool running_ = false;
  bool button6WasEnabled_ = false;
  bool closeWanted_ = false;
};

// The snapshot path for the given local time: filesFolder/Screenshots/
// yyyymmdd_hhnnss.png, creating the folder first (whether that succeeds is not
// looked at: saving the snapshot reports it). When that file exists already
// (two captures within one second), the next free name yyyymmdd_hhnnss_2.png,
// _3 and so on, so that no capture replaces another.
std::filesystem::path SnapshotPathAt(const std::filesystem::path &filesFolder,
                                     const Platform::LocalDateTime &now);
