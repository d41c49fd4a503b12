#include "Dialogs.h"

#include "DarkMessageBox.h"
#include "Form105Design.h"
#include "WideText.h"

#include <commdlg.h>

#include <vector>

namespace {

class SystemDialogBoxes final : public Form105Dialogs {
public:
  void Notice(HWND owner, std::u16string_view caption, std::u16string_view text) override {
    DarkMessageBox(owner, MessageBoxKind::Notice, caption, text);
  }

  bool Question(HWND owner, std::u16string_view caption, std::u16string_view text) override {
    return DarkMessageBox(owner, MessageBoxKind::Question, caption, text) == MessageBoxAnswer::Yes;
  }

  void Error(HWND owner, std::u16string_view caption, std::u16string_view text) override {
    DarkMessageBox(owner, MessageBoxKind::Error, caption, text);
  }

  std::optional<std::u16string> OpenPicture(HWND owner) override {
    // "BMP, PNG", NUL, "*.bmp;*.png", NUL, and the NUL that ends the list.
    std::wstring filter = Wide(PictureFilterName);
    filter += L'\0';
    filter += Wide(PictureFilterPatterns);
    filter += L'\0';
    const std::wstring defaultExtension = Wide(PictureDefaultExtension);
    // Room for a long path, so that no chosen name is refused as too long.
    std::vector<wchar_t> file(32768, L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = defaultExtension.c_str();
    // A typed name is taken as it is, whether or not the file exists; the
    // current folder stays where it was.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog))
      return std::nullopt;
    return Utf16(file.data());
  }
};

} // namespace

std::unique_ptr<Form105Dialogs> SystemDialogs() {
  return std::make_unique<SystemDialogBoxes>();
}
