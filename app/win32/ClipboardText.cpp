/*
 * Copies a text into movable global memory and hands that memory to the clipboard. The memory is
 * filled before the clipboard is opened, so a failure up to there leaves the old contents alone.
 * On every exit the scope objects close the clipboard and free memory that was not handed over.
 */
#include "ClipboardText.h"

#include "SystemFailure.h"

#include <cstring>

namespace {

class OpenClipboardScope {
public:
  explicit OpenClipboardScope(HWND owner) {
    if (!OpenClipboard(owner))
      ThrowSystemFailure("OpenClipboard");
  }
  ~OpenClipboardScope() { CloseClipboard(); }
  OpenClipboardScope(const OpenClipboardScope &) = delete;
  OpenClipboardScope &operator=(const OpenClipboardScope &) = delete;
};

// Memory for the clipboard, freed unless the clipboard took it.
class ClipboardMemory {
public:
  explicit ClipboardMemory(std::size_t bytes) : memory_(GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (!memory_)
      ThrowSystemFailure("GlobalAlloc");
  }
  ~ClipboardMemory() {
    if (memory_)
      GlobalFree(memory_);
  }
  ClipboardMemory(const ClipboardMemory &) = delete;
  ClipboardMemory &operator=(const ClipboardMemory &) = delete;

  HGLOBAL Get() const { return memory_; }
  // Gives up ownership without freeing; right only once SetClipboardData has succeeded.
  void Release() { memory_ = nullptr; }

private:
  HGLOBAL memory_;
};

} // namespace

void PutTextOnClipboard(HWND owner, std::u16string_view text) {
  // One more unit for the zero that ends CF_UNICODETEXT: "abc" takes (3 + 1) * 2 = 8 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  ClipboardMemory memory(bytes);
  void *data = GlobalLock(memory.Get());
  if (!data)
    ThrowSystemFailure("GlobalLock");
  std::memcpy(data, text.data(), text.size() * sizeof(char16_t));
  static_cast<char16_t *>(data)[text.size()] = u'\0';
  GlobalUnlock(memory.Get());

  const OpenClipboardScope open(owner);
  // Emptying drops every old format and makes the owner window the clipboard's owner, so it must
  // come before SetClipboardData.
  if (!EmptyClipboard())
    ThrowSystemFailure("EmptyClipboard");
  if (!SetClipboardData(CF_UNICODETEXT, memory.Get()))
    ThrowSystemFailure("SetClipboardData");
  // The clipboard owns the memory now.
  memory.Release();
}
