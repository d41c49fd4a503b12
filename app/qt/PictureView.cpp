#include "PictureView.h"

#include "PictureFit.h"
#include "QtPicture.h"

#include <QPainter>

PictureView::PictureView(QWidget *parent) : QWidget(parent) {}

void PictureView::ShowPicture(const Picture &picture) {
  picture_ = ToQImage(picture);
  // Now, not at the next idle moment: a run shows the picture while the
  // engine works on it, and the outlines as soon as they are drawn.
  repaint();
}

void PictureView::paintEvent(QPaintEvent *) {
  const PixelRect target =
      CenteredFit(picture_.width(), picture_.height(), {0, 0, width(), height()});
  if (target.Empty())
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(target.left, target.top, target.width, target.height), picture_);
}
