// A snip as large as a picture the run loads, put on a real X11 clipboard by
// another program: it arrives as PNG bytes that Qt decodes in the window's
// process, under the same allocation limit as the run's pictures.
#include "WindowFixture.h"

#include <QClipboard>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class ClipboardX11Test : public QObject {
  Q_OBJECT

private slots:
  void largeSnipFromAnotherProgram() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
      QSKIP("needs an X server (run through xvfb-run)");
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
      QSKIP("xclip is missing");
    }
    WindowFixture fixture;
    const auto window = fixture.MakeWindow();

    // 9000 x 4000 pixels: 144 MB at 32 bits, over Qt's default of 128 MB.
    const QString snip = fixture.WritePicture(QStringLiteral("snip.png"), {9000, 4000}, Qt::gray);
    QProcess owner;
    owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard"), QStringLiteral("-t"),
                                          QStringLiteral("image/png"), QStringLiteral("-i"), snip});
    QVERIFY(owner.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->mimeData()->hasImage(), 10000);

    const QString snapshot = fixture.Path(QStringLiteral("snapshot.png"));
    RunHandler([&] { window->PasteAndSaveFromClipboard(snapshot); });
    owner.kill();
    owner.waitForFinished();

    QCOMPARE(fixture.messages.log, QStringList{"question: OCR を実行しますか？"});
    QCOMPARE(QImageReader(snapshot).size(), QSize(9000, 4000));
  }
};

QTEST_MAIN(ClipboardX11Test)
#include "ClipboardX11Test.moc"
