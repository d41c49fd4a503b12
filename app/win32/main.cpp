// Pelorix.exe: the window on the Win32 API.
#include "DarkMessageBox.h"
#include "Dialogs.h"
#include "Failure.h"
#include "FileManager.h"
#include "Form105Design.h"
#include "Form105Window.h"
#include "MessageLoop.h"
#include "Platform.h"
#include "WideText.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

namespace {

// The shell's calls (Explorer, the open dialog) want COM on this thread.
class ComApartment {
public:
  ComApartment()
      : initialised_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ~ComApartment() {
    if (initialised_)
      CoUninitialize();
  }
  ComApartment(const ComApartment &) = delete;
  ComApartment &operator=(const ComApartment &) = delete;

private:
  bool initialised_;
};

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  // Libraries come from the program folder and the system's own folders only,
  // never from the current folder or PATH, where a planted oneocr.dll or
  // onnxruntime.dll could wait.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  try {
    const ComApartment com;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    const std::unique_ptr<FileManager> fileManager = SystemFileManager();
    const std::unique_ptr<Form105Dialogs> dialogs = SystemDialogs();
    Form105Window window(ProgramEnvironment(*fileManager), *dialogs);
    window.Show(showCommand);
    return RunMessageLoop(window);
  } catch (...) {
    // The window could not be made; nothing else can report it.
    const std::u16string title =
        ApplicationTitle(Platform::ExecutablePath().filename().u16string());
    const std::u16string text = FailureText(std::current_exception());
    try {
      DarkMessageBox(nullptr, MessageBoxKind::Error, title, text);
    } catch (...) {
      // What kept the window from being made can keep our box away too; the
      // system's box needs less.
      MessageBoxW(nullptr, Wide(text).c_str(), Wide(title).c_str(), MB_OK | MB_ICONERROR);
    }
    return 1;
  }
}
