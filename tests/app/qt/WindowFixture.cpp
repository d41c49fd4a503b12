/*
 * Sets up a window in a temporary program folder with a scripted engine, and plays drag and drop
 * events to it. The constructor writes a default script, which SetScript can replace in the same
 * file; Environment then gathers the paths and the recording file manager for MakeWindow. The
 * environment holds a plain pointer to that file manager, so a fixture must outlive its windows.
 */
#include "WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

const char *const TwoLineScript = R"({"run": 0, "lines": [
  {"text": "ABC 12", "box": [10, 10, 90, 10, 90, 30, 10, 30]},
  {"text": "温度 25m³/h 😀", "box": [10, 40, 90, 40, 90, 60, 10, 60]}
]})";

WindowFixture::WindowFixture() {
  SetScript(TwoLineScript);
}

QString WindowFixture::Folder() const {
  return QDir::toNativeSeparators(folder_.path() + QLatin1Char('/'));
}

void WindowFixture::SetScript(const QByteArray &json) {
  script_ = Path(QStringLiteral("script.json"));
  QFile file(script_);
  // qFatal ends the whole run, since no test could give a meaningful result without its script.
  if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size()) {
    qFatal("cannot write the engine script");
  }
}

QString WindowFixture::WritePicture(const QString &name, const QSize &size,
                                    const QColor &colour) const {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  const QString path = Path(name);
  if (!picture.save(path, "PNG")) {
    qFatal("cannot write a picture");
  }
  return path;
}

TForm105Environment WindowFixture::Environment() {
  return {Folder(), Path(QStringLiteral("Pelorix.ini")),
          OcrEngineSettings{QStringLiteral(PELORIX_SCRIPTED_ENGINE), script_, "test key"},
          &fileManager};
}

std::unique_ptr<TForm105> WindowFixture::MakeWindow() {
  return std::make_unique<TForm105>(Environment());
}

bool ShowActive(QWidget &window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

QWidget *DropTargetAt(QWidget &window, const QPoint &point) {
  QWidget *widget = window.childAt(point);
  if (widget == nullptr) {
    widget = &window;
  }
  // Climbs from the innermost widget to the first one that accepts drops, stopping at the window
  // because a drop does not pass beyond it.
  while (!widget->isWindow() && !widget->acceptDrops()) {
    widget = widget->parentWidget();
  }
  return widget->acceptDrops() ? widget : nullptr;
}

bool DropFiles(QWidget &window, const QPoint &point, const QStringList &paths) {
  QWidget *target = DropTargetAt(window, point);
  if (target == nullptr) {
    return false;
  }
  QMimeData data;
  QList<QUrl> urls;
  for (const QString &path : paths) {
    urls.append(QUrl::fromLocalFile(path));
  }
  data.setUrls(urls);
  // Events carry positions relative to their receiver: window point (10, 200) becomes (7, 14) in a
  // child placed at (3, 186).
  const QPointF at = target->mapFrom(&window, point);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // A refused enter means that no drop follows, as in a real drag.
  if (!enter.isAccepted()) {
    return false;
  }
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
