// The picture control Image1: shows its own copy of a picture, centred and
// scaled to fit, up or down, with its aspect ratio kept.
#pragma once

#include "Picture.h"

#include <QImage>
#include <QWidget>

class PictureView : public QWidget {
public:
  explicit PictureView(QWidget *parent = nullptr);

  // Keeps a copy and paints it at once; an empty picture shows nothing.
  void ShowPicture(const Picture &picture);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QImage picture_;
};
