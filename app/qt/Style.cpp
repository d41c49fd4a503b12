/*
 * Gives the whole application one style and one dark palette, and picks a font for a given pixel
 * size. ApplyDarkStyle changes state shared by the application, so the QApplication must exist
 * first; WindowFont changes nothing and leaves it to the caller to set the font it returns.
 */
#include "Style.h"

#include "Form105Design.h"
#include "QtText.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>
#include <QToolTip>

void ApplyDarkStyle(QApplication &application) {
  // Fusion paints from the palette, while a native style may take its colours from the system. The
  // application takes ownership of the style object.
  application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

  const QColor window(0x2b, 0x2b, 0x2b);
  const QColor base(0x1e, 0x1e, 0x1e);
  const QColor text(0xe8, 0xe8, 0xe8);
  const QColor disabledText(0x7a, 0x7a, 0x7a);
  const QColor button(0x3a, 0x3a, 0x3a);
  const QColor highlight(0x26, 0x6e, 0xc4);

  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::ToolTipBase, button);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, disabledText);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, button);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, Qt::white);
  palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
  palette.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
  palette.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
  palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
  palette.setColor(QPalette::Shadow, Qt::black);
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Link, QColor(0x5a, 0xa0, 0xf0));
  // The calls above set a colour for every colour group, disabled included, so these overrides
  // must come after them.
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
    palette.setColor(QPalette::Disabled, role, disabledText);
  }
  palette.setColor(QPalette::Disabled, QPalette::Button, QColor(0x30, 0x30, 0x30));
  palette.setColor(QPalette::Disabled, QPalette::Base, window);
  application.setPalette(palette);
  // QToolTip keeps a palette of its own.
  QToolTip::setPalette(palette);
}

QFont WindowFont(int pixelSize) {
  QFont font;
  const QStringList families = QFontDatabase::families();
  // The first installed family wins; with neither installed, the font keeps Qt's default family.
  for (const QString &family : {ToQString(WindowFontFamily), QStringLiteral("Noto Sans CJK JP")}) {
    if (families.contains(family)) {
      font.setFamily(family);
      break;
    }
  }
  font.setPixelSize(pixelSize);
  return font;
}
