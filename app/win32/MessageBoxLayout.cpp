/*
 * Lays out a message box in two steps. The wrap width comes first, so that the text can be
 * measured as wrapped; the layout then places icon, text and buttons from those measures. Both
 * allow for the same margins and icon gap, so the two must change together.
 */
#include "MessageBoxLayout.h"

#include "Dpi.h"

#include <algorithm>

namespace {

// At 96 dots per inch.
constexpr int Margin = 20;
constexpr int IconGap = 14;
constexpr int WrapWidth = 420;
constexpr int NarrowestWrap = 120;
constexpr int NarrowestClient = 240;
constexpr int BandPadding = 12;
constexpr int ButtonGap = 8;
constexpr int ButtonWidth = 88;
constexpr int ButtonHeight = 26;
constexpr int CaptionPaddingX = 16;
constexpr int CaptionPaddingY = 5;

} // namespace

int MessageBoxWrapWidth(UINT dpi, int iconSize, int workAreaWidth) {
  // A long message makes a wide box, but not one wider than most of the
  // screen.
  const int around =
      2 * ScaleForDpi(Margin, dpi) + (iconSize > 0 ? iconSize + ScaleForDpi(IconGap, dpi) : 0);
  // At 96 dpi a 32-pixel icon makes around 86: a work area 1920 wide gives 420, one 400 wide gives
  // 300 - 86 = 214. The lower limit is applied last, so it wins on a very narrow work area.
  return std::max(ScaleForDpi(NarrowestWrap, dpi),
                  std::min(ScaleForDpi(WrapWidth, dpi), workAreaWidth * 3 / 4 - around));
}

MessageBoxPlaces LayOutMessageBox(const MessageBoxMeasures &measures) {
  const auto scaled = [&](int length) { return ScaleForDpi(length, measures.dpi); };
  const int margin = scaled(Margin);
  const int iconSize = std::max(0, measures.iconSize);
  const int textLeft = margin + (iconSize > 0 ? iconSize + scaled(IconGap) : 0);
  const int contentHeight = std::max<int>(iconSize, measures.text.cy);

  MessageBoxPlaces places;
  if (iconSize > 0)
    places.icon = {margin, margin, iconSize, iconSize};
  // A text shorter than the icon stands beside its middle.
  places.text = {textLeft, margin + (contentHeight - measures.text.cy) / 2, measures.text.cx,
                 measures.text.cy};

  int buttonWidth = scaled(ButtonWidth);
  // The widest caption sets the width of all the buttons: at 96 dpi a caption of 100 makes each
  // 132.
  for (const int caption : measures.captionWidths)
    buttonWidth = std::max(buttonWidth, caption + 2 * scaled(CaptionPaddingX));
  const int buttonHeight =
      std::max(scaled(ButtonHeight), measures.lineHeight + 2 * scaled(CaptionPaddingY));
  const int count = static_cast<int>(measures.captionWidths.size());
  const int buttonsWidth = count * buttonWidth + std::max(0, count - 1) * scaled(ButtonGap);
  const int padding = scaled(BandPadding);

  places.client.cx = std::max({textLeft + static_cast<int>(measures.text.cx) + margin,
                               buttonsWidth + 2 * padding, scaled(NarrowestClient)});
  places.band = {0, margin + contentHeight + margin, places.client.cx, buttonHeight + 2 * padding};
  places.client.cy = places.band.top + places.band.height;

  // The client is at least buttonsWidth plus two paddings wide, so the row cannot start left of
  // the padding. Two 88-pixel buttons in a 240-pixel client start at 44 and 140.
  int left = places.client.cx - padding - buttonsWidth;
  for (int index = 0; index < count; ++index) {
    places.buttons.push_back({left, places.band.top + padding, buttonWidth, buttonHeight});
    left += buttonWidth + scaled(ButtonGap);
  }
  return places;
}
