// Clipboard capture: the snapshot, the memo line, Edit1, the question, the
// PASTE button following the clipboard, and the snapshot names.
#include "Intake.h"
#include "PictureView.h"
#include "WindowFixture.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

QImage Snip() {
  QImage picture(160, 90, QImage::Format_RGB32);
  picture.fill(QColor(0x20, 0x30, 0x40));
  for (int x = 0; x < 160; ++x) {
    picture.setPixel(x, 45, qRgb(255, x, 0));
  }
  return picture;
}

QStringList Snapshots(const WindowFixture &fixture) {
  return QDir(fixture.Path(QStringLiteral("Screenshots"))).entryList(QDir::Files);
}

} // namespace

class ClipboardTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->MakeWindow();
  }
  void cleanup() {
    window_.reset();
    fixture_.reset();
  }

  void textOnly() {
    QGuiApplication::clipboard()->setText(QStringLiteral("only text"));
    window_->Edit1->setText(QStringLiteral("earlier.png"));
    const QString memo = window_->Memo1->toPlainText();
    QVERIFY(ShowActive(*window_));
    QTest::keyClick(window_->Memo1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(fixture_->messages.log,
             QStringList{"notice: 画像がありません。Snipping Toolで切り取ってください。"});
    // The folder is made before the clipboard is looked at.
    QVERIFY(QFileInfo(fixture_->Path(QStringLiteral("Screenshots"))).isDir());
    QCOMPARE(Snapshots(*fixture_), QStringList{});
    QCOMPARE(window_->Edit1->text(), QStringLiteral("earlier.png"));
    QCOMPARE(window_->Memo1->toPlainText(), memo);
  }

  void picture_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("answered No") << false;
    QTest::newRow("answered Yes") << true;
  }

  void picture() {
    QFETCH(bool, yes);
    fixture_->messages.answer = yes;
    QGuiApplication::clipboard()->setImage(Snip());
    QVERIFY(ShowActive(*window_));
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QTest::keyClick(window_->Edit3, Qt::Key_V, Qt::ControlModifier);
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));

    const QStringList snapshots = Snapshots(*fixture_);
    QCOMPARE(snapshots.size(), 1);
    const QString name = snapshots.first();
    QVERIFY2(name == before + QStringLiteral(".png") || name == after + QStringLiteral(".png"),
             qPrintable(name));
    const QString path = fixture_->Path(QStringLiteral("Screenshots") + QDir::separator() + name);
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), Snip());
    QCOMPARE(window_->Edit1->text(), path);
    QCOMPARE(window_->Edit3->text(), QStringLiteral("0.8"));
    QCOMPARE(fixture_->messages.log, QStringList{"question: OCR を実行しますか？"});

    const QString memo = window_->Memo1->toPlainText();
    if (yes) {
      QVERIFY(QFileInfo::exists(fixture_->Path(QStringLiteral("result.txt"))));
      QVERIFY(memo.startsWith(QStringLiteral("1: ABC 12:")));
      QCOMPARE(window_->Image1->Picture().size(), Snip().size());
    } else {
      // The save line goes below the help text; nothing is recognised.
      QVERIFY(memo.startsWith(QStringLiteral("■使い方")));
      QVERIFY(memo.endsWith(QStringLiteral("\n保存完了: ") + path));
      QVERIFY(!QFileInfo::exists(fixture_->Path(QStringLiteral("result.txt"))));
    }
  }

  void pasteButtonCaptures() {
    QGuiApplication::clipboard()->setImage(Snip());
    QVERIFY(ShowActive(*window_));
    QTRY_VERIFY(window_->Button6->isEnabled());
    window_->Button6->click();
    QCOMPARE(Snapshots(*fixture_).size(), 1);
    QCOMPARE(fixture_->messages.log, QStringList{"question: OCR を実行しますか？"});
  }

  void pasteButtonFollowsClipboard() {
    QVERIFY(ShowActive(*window_));
    QGuiApplication::clipboard()->setText(QStringLiteral("text"));
    QTRY_VERIFY(!window_->Button6->isEnabled());
    QGuiApplication::clipboard()->setImage(Snip());
    QTRY_VERIFY(window_->Button6->isEnabled());
    QGuiApplication::clipboard()->clear();
    QTRY_VERIFY(!window_->Button6->isEnabled());
  }

  void snapshotCannotBeWritten() {
    // A file where the Screenshots folder should be: the folder cannot be
    // made, and the save fails.
    QFile blocker(fixture_->Path(QStringLiteral("Screenshots")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QGuiApplication::clipboard()->setImage(Snip());
    window_->Edit1->setText(QStringLiteral("earlier.png"));
    const QString memo = window_->Memo1->toPlainText();
    QVERIFY(ShowActive(*window_));
    QTest::keyClick(window_->Memo1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(fixture_->messages.log.size(), 1);
    QVERIFY(fixture_->messages.log.first().startsWith(QStringLiteral("error: ファイル \"")));
    QVERIFY(fixture_->messages.log.first().contains(QStringLiteral("Screenshots")));
    QCOMPARE(window_->Edit1->text(), QStringLiteral("earlier.png"));
    QCOMPARE(window_->Memo1->toPlainText(), memo);
  }

  void snapshotNames_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::newRow("first of its second") << QStringList{} << "20260309_140509.png";
    QTest::newRow("second in the same second")
        << QStringList{"20260309_140509.png"} << "20260309_140509_2.png";
    QTest::newRow("third in the same second")
        << QStringList{"20260309_140509.png", "20260309_140509_2.png"} << "20260309_140509_3.png";
    QTest::newRow("an earlier second does not count")
        << QStringList{"20260309_140508.png"} << "20260309_140509.png";
  }

  void snapshotNames() {
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    const QString folder = fixture_->Path(QStringLiteral("Screenshots")) + QDir::separator();
    QVERIFY(QDir().mkpath(folder));
    for (const QString &file : existing) {
      QFile taken(folder + file);
      QVERIFY(taken.open(QIODevice::WriteOnly));
    }
    const QDateTime now(QDate(2026, 3, 9), QTime(14, 5, 9));
    QCOMPARE(SnapshotPath(fixture_->Folder(), now), folder + name);
  }

  void twoCapturesKeepBothPictures() {
    fixture_->messages.answer = false;
    QVERIFY(ShowActive(*window_));
    QImage first = Snip();
    QImage second = Snip();
    second.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(first);
    window_->PasteAndSaveFromClipboard(window_->SnapshotPath());
    QGuiApplication::clipboard()->setImage(second);
    window_->PasteAndSaveFromClipboard(window_->SnapshotPath());
    // Whether or not both fell within one second, neither replaced the other.
    QCOMPARE(Snapshots(*fixture_).size(), 2);
  }

private:
  std::unique_ptr<WindowFixture> fixture_;
  std::unique_ptr<TForm105> window_;
};

QTEST_MAIN(ClipboardTest)
#include "ClipboardTest.moc"
