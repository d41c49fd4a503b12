// The main window: the controls, their layout, and the handlers of the window's
// commands (OCR run, file and drop intake, clipboard capture, settings).
#pragma once

#include "OcrFromBitmap.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

class FileManager;
class PictureView;
class QAction;
class QActionGroup;
class QFileDialog;
class QLabel;
class QMimeData;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What the window reaches outside itself; the program passes the real ones,
// tests their own.
struct TForm105Environment {
  QString programFolder; // with its trailing separator
  QString settingsFile;
  OcrEngineSettings engine;
  FileManager *fileManager = nullptr;
};

// The program folder, the settings file and the engine beside the executable.
TForm105Environment ProgramEnvironment(FileManager &fileManager);

class TForm105 : public QWidget {
public:
  explicit TForm105(TForm105Environment environment, QWidget *parent = nullptr);
  ~TForm105() override;
  TForm105(const TForm105 &) = delete;
  TForm105 &operator=(const TForm105 &) = delete;

  QPlainTextEdit *Memo1;
  PictureView *Image1;
  QFileDialog *OpenPictureDialog1;
  QPushButton *Button2;
  QLineEdit *Edit1;
  QPushButton *Button3;
  QLineEdit *Edit2;
  QLabel *Label1;
  QLineEdit *Edit3;
  QPushButton *Button1;
  QPushButton *Button4;
  QActionGroup *ActionList1;
  QAction *actPasteAndOCR;
  QPushButton *Button5;
  QLabel *Label2;
  QLineEdit *Edit4;
  QPushButton *Button6;

  void Button2Click(QObject *sender);
  void Button3Click(QObject *sender);
  void FormCreate(QObject *sender);
  void Button1Click(QObject *sender);
  void FormDestroy(QObject *sender);
  void Memo1KeyDown(QObject *sender, int key, Qt::KeyboardModifiers shift);
  void actPasteAndOCRUpdate(QObject *sender);
  void actPasteAndOCRExecute(QObject *sender);
  void Button5Click(QObject *sender);
  void Button6Click(QObject *sender);

  // Saves the clipboard picture as fullName and offers to recognise it.
  void PasteAndSaveFromClipboard(const QString &fullName);

  // The common tail of the file dialog and a drop: the path goes into Edit1 and
  // a BMP or PNG file is recognised at once.
  void SubmitImageFile(const QString &path);

  // The path of the next clipboard snapshot in the Screenshots folder.
  QString SnapshotPath() const;

  // True while an OCR run is under way.
  bool Running() const { return running_; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void moveEvent(QMoveEvent *event) override;

private:
  enum class Anchor { Fixed, Width, WidthAndHeight, Bottom };
  struct Placement {
    QWidget *control;
    QRect place; // at 96 dpi in the design client area
    Anchor anchor;
  };

  void BuildControls();
  void WireEvents();
  void LayOut();
  bool RefusedWhileRunning() const;
  bool AcceptsDrop(const QMimeData *mime) const;

  TForm105Environment environment_;
  std::vector<Placement> placements_;
  // From the outer frame's corner to the client area's, noted while the window
  // is in its normal state.
  QPoint frameOffset_;
  bool running_ = false;
  bool pressedOnSurface_ = false;
};
