// A window without a toolkit: it records what the model asks of it, and
// answers its questions as the test sets them up.
#pragma once

#include "Form105View.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class RecordingView final : public TForm105View {
public:
  RecordingView();

  // --- What the model did ---------------------------------------------------
  std::map<Control, std::u16string> texts; // as designed at the start
  std::map<Control, bool> enabled;         // every control enabled at the start
  std::vector<std::u16string> memo;        // the built-in help text at the start
  Picture shown;                           // what Image1 shows
  int pictureShows = 0;
  // "notice: ...", "question: ..." and "error: ..." in UTF-8, in order.
  std::vector<std::string> log;
  int beeps = 0;
  bool busy = false;
  bool everBusy = false;
  bool acceptsDrops = false;
  int moves = 0;

  // --- What the window and the system answer ----------------------------------
  bool answer = false;                      // to the question
  std::optional<std::u16string> chosenFile; // from the open dialog; nothing: cancelled
  std::optional<Picture> clipboard;         // nothing: no picture on the clipboard
  bool clipboardUnreadable = false;
  ScreenRect screen{0, 0, 1920, 1080};
  // The frame around the client area: left, top (caption), right, bottom.
  int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
  int clientWidth = DesignClientWidth, clientHeight = DesignClientHeight;
  int left = 0, top = 0;                   // the outer frame's corner
  std::optional<ScreenRect> restoredFrame; // set while "minimised" or "maximised"
  // Runs whenever the model lets pending events through (what the user does
  // meanwhile).
  std::function<void()> whilePumping;
  int pumps = 0;

  // The memo's lines joined with LF, in UTF-8, for messages.
  std::string MemoText() const;
  std::string Text8(Control control) const;

  // --- TForm105View ---------------------------------------------------------
  std::u16string Text(Control control) const override;
  void SetText(Control control, std::u16string_view text) override;
  bool Enabled(Control control) const override;
  void SetEnabled(Control control, bool on) override;
  void ClearMemo() override;
  void AppendMemoLine(std::u16string_view line) override;
  void SetMemoLines(const std::vector<std::u16string> &lines) override;
  void ShowPicture(const Picture &picture) override;
  void ShowNotice(std::u16string_view text) override;
  bool AskYesNo(std::u16string_view text) override;
  void ShowError(std::u16string_view text) override;
  std::optional<std::u16string> ChooseImageFile() override;
  bool ClipboardHasPicture() override;
  Picture ClipboardPicture() override;
  void Beep() override;
  void SetBusyCursor(bool on) override;
  void ProcessPendingEvents() override;
  ScreenRect WindowFrame() const override;
  ScreenRect RestoredWindowFrame() const override;
  void MoveWindow(int newLeft, int newTop) override;
  ScreenRect PrimaryScreen() const override;
  void AcceptDroppedFiles() override;
};
