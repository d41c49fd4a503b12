// Another program to drag files from, for the end-to-end test: a small window
// titled "Pelorix drag source" in the screen's top left corner. Pressing the
// mouse button on it starts dragging the files named on the command line, so
// that the test can drop them anywhere with real pointer moves (xdotool).
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource final : public QWidget {
public:
  explicit DragSource(QList<QUrl> files) : files_(std::move(files)) {
    setWindowTitle(QStringLiteral("Pelorix drag source"));
    setGeometry(0, 0, 120, 120);
  }

protected:
  void mousePressEvent(QMouseEvent *) override {
    auto *mime = new QMimeData;
    mime->setUrls(files_);
    // The drag owns the data; exec returns once the drop is over.
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
  }

private:
  QList<QUrl> files_;
};

} // namespace

int main(int argc, char *argv[]) {
  QApplication application(argc, argv);
  QList<QUrl> files;
  for (const QString &argument : QApplication::arguments().mid(1))
    files.append(QUrl::fromLocalFile(argument));
  DragSource source(files);
  source.show();
  return application.exec();
}
