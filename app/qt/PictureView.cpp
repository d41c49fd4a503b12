#include "PictureView.h"

#include <QPainter>

QRect CenteredFit(const QSize &picture, const QRect &area) {
  if (picture.isEmpty() || area.isEmpty()) {
    return {};
  }
  const QSize fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
  return {area.x() + (area.width() - fitted.width()) / 2,
          area.y() + (area.height() - fitted.height()) / 2, fitted.width(), fitted.height()};
}

PictureView::PictureView(QWidget *parent) : QWidget(parent) {}

void PictureView::SetPicture(const QImage &picture) {
  picture_ = picture;
  update();
}

void PictureView::Clear() {
  picture_ = QImage();
  update();
}

void PictureView::paintEvent(QPaintEvent *) {
  const QRect target = CenteredFit(picture_.size(), rect());
  if (target.isEmpty()) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, picture_);
}
