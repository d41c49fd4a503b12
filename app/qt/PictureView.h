// The picture control: shows its own copy of a picture, centred and scaled to
// fit, up or down, with its aspect ratio kept.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

// Where a picture of the given size is drawn inside area.
QRect CenteredFit(const QSize &picture, const QRect &area);

class PictureView : public QWidget {
public:
  explicit PictureView(QWidget *parent = nullptr);

  // Keeps a copy and shows it.
  void SetPicture(const QImage &picture);
  void Clear();
  // The control's own copy; whoever draws on it calls update() afterwards.
  QImage &Picture() { return picture_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QImage picture_;
};
