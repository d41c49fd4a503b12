// What every test of the window model needs: a program folder of its own, the
// scripted engine answering from a script there, a recording view, and a file
// manager that records instead of starting anything.
#pragma once

#include "FileManager.h"
#include "Form105.h"
#include "RecordingView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Two recognised lines, the second one outside code page 932.
extern const char *const TwoLineScript;
// One line that code page 932 holds.
extern const char *const CleanScript;
extern const char *const EmptyScript;
// RunOcrPipeline fails with code 3.
extern const char *const FailingScript;

class RecordingFileManager final : public FileManager {
public:
  // "item <folder>|<file name>" or "folder <folder>", in UTF-8.
  std::vector<std::string> calls;

  void ShowItem(std::u16string_view folder, std::u16string_view fileName) override;
  void ShowFolder(std::u16string_view folder) override;
};

// The run's work on the test's own thread: at once, or, when held, when the
// test says, so that a test can act while a run is under way.
class SteppedWork final : public BackgroundWork {
public:
  bool hold = false;
  bool Holding() const { return static_cast<bool>(held_); }
  // Runs the work that is held.
  void RunHeld();

  void Start(std::function<void()> work) override;
  // A window that waits for its run gets it run.
  void Wait() override { RunHeld(); }

private:
  std::function<void()> held_;
};

class Form105Test : public ::testing::Test {
protected:
  Form105Test();
  ~Form105Test() override;

  // The program folder.
  const std::filesystem::path &Folder() const { return folder_; }
  std::filesystem::path Path(const std::string &name) const;

  // The script the scripted engine answers from.
  void SetScript(const std::string &json);
  // A picture of one colour saved as PNG under name in the program folder.
  std::filesystem::path WritePicture(const std::string &name, int width, int height,
                                     std::uint32_t argb) const;

  TForm105Environment Environment();
  // A window as the program makes one: built, then created (FormCreate).
  TForm105 &Open();
  TForm105 &Open(const TForm105Environment &environment);
  // The window destroyed (FormDestroy), as when the program ends.
  void Close();

  RecordingView &View() { return *view_; }
  TForm105 &Form() { return *form_; }

  RecordingFileManager fileManager;
  SteppedWork work;

private:
  std::filesystem::path folder_;
  std::filesystem::path script_;
  std::unique_ptr<RecordingView> view_;
  std::unique_ptr<TForm105> form_;
};

// A picture's path as the window shows it.
std::u16string Shown(const std::filesystem::path &path);
std::string Shown8(const std::filesystem::path &path);

void WriteBytes(const std::filesystem::path &file, const std::string &bytes);
// The file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path &file);

// The files of a folder, by name, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path &folder);

bool StartsWith(const std::string &text, const std::string &start);
