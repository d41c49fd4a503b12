// The window as it is built: controls, captions, hints, tab order, layout and
// resizing, help text, picture drawing, look.
#include "PictureView.h"
#include "Style.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

class WindowLayoutTest : public QObject {
  Q_OBJECT

private slots:
  // The style belongs to the application, so it is set once, before init() builds the first
  // window; darkStyle checks its effect.
  void initTestCase() { ApplyDarkStyle(*qApp); }
  void init() {
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->MakeWindow();
  }
  // The window goes first because its environment points into the fixture.
  void cleanup() {
    window_.reset();
    fixture_.reset();
  }

  void controls_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("shown");
    // The row name does double duty: it labels the row and is the object name by which controls()
    // finds the widget. Places are relative to the parent widget.
    const auto row = [](const char *name, const char *kind, QRect place, const QString &text,
                        const QString &hint, bool shown = true) {
      QTest::newRow(name) << QString::fromLatin1(kind) << place << text << hint << shown;
    };
    row("Button2", "QPushButton", {3, 5, 68, 37}, "BMP, PNG", "BMP, PNG ファイルを選択");
    row("Label1", "QLabel", {77, 5, 110, 14}, "DXF 文字高さ係数 = ", "");
    row("Label2", "QLabel", {77, 25, 110, 14}, "DXF 文字幅\u3000係数 = ", "");
    row("Edit3", "QLineEdit", {185, 2, 42, 22}, "0.8", "OCR文字高さ x 係数 = DXF 文字高さ");
    row("Edit4", "QLineEdit", {185, 25, 42, 22}, "0.8", "DXF 文字幅係数の固定値");
    row("Button1", "QPushButton", {233, 5, 43, 37}, "DXF", "R12 形式の DXF ファイルを作成");
    row("Button4", "QPushButton", {279, 5, 40, 37}, "TXT", "OCR 結果のテキストファイルを作成");
    row("Button5", "QPushButton", {325, 5, 54, 37}, "フォルダ",
        "EXE のフォルダを表示（ファイル確認用）");
    // The only control that stays hidden when the window is shown.
    row("Button3", "QPushButton", {397, 8, 38, 25}, "OCR", "", false);
    // The design texts "Edit1" and "Edit2" are cleared at creation.
    row("Edit1", "QLineEdit", {3, 48, 400, 22}, "", "画像ファイル名");
    // The empty text of this row and of Image1 is not compared; helpText checks what Memo1 holds.
    row("Memo1", "QPlainTextEdit", {0, 74, 400, 111}, "", "");
    row("Image1", "PictureView", {3, 186, 400, 144}, "", "");
    // Same top left corner as Image1, so the two overlap on purpose; pasteButtonOverPicture checks
    // which one lies on top.
    row("Button6", "QPushButton", {3, 186, 58, 25}, "PASTE", "");
    row("Edit2", "QLineEdit", {0, 332, 408, 22}, "", "");
  }

  void controls() {
    QFETCH(QString, kind);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QFETCH(bool, shown);
    auto *control = window_->findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control != nullptr);
    if (kind == QLatin1String("PictureView")) {
      // The cast goes by the C++ type, whereas inherits() below compares class names known to Qt's
      // meta-object system.
      QVERIFY(dynamic_cast<PictureView *>(control) != nullptr);
    } else {
      QVERIFY(control->inherits(kind.toLatin1()));
    }
    // Checked before show(), so the places must already be right once the window is constructed.
    QCOMPARE(control->geometry(), place);
    if (auto *button = qobject_cast<QPushButton *>(control)) {
      QCOMPARE(button->text(), text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
      QCOMPARE(edit->text(), text);
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
      QCOMPARE(label->text(), text);
    }
    QCOMPARE(control->toolTip(), hint);
    // isVisible() is true only when the parents are visible too, so the window has to be shown
    // before the flag is compared.
    window_->show();
    QCOMPARE(control->isVisible(), shown);
  }

  void window() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("Pelorix Ver.2.21"));
    QCOMPARE(window_->size(), QSize(408, 354));
    QCOMPARE(window_->font().pixelSize(), 12);
    QCOMPARE(window_->Edit1->font().pixelSize(), 12);
    QCOMPARE(window_->Memo1->font().pixelSize(), 13);
    const QStringList families = QFontDatabase::families();
    // Tahoma is preferred where it is installed; the other family is the fallback. The choice made
    // here has to match the one the window makes.
    const QString family = families.contains(QStringLiteral("Tahoma"))
                               ? QStringLiteral("Tahoma")
                               : QStringLiteral("Noto Sans CJK JP");
    if (!families.contains(family)) {
      // A skip leaves the function at once: the title, size and pixel size checks have run by
      // then, the ones below do not.
      QSKIP("Neither Tahoma nor Noto Sans CJK JP is installed (scripts/deps.sh installs it)");
    }
    QCOMPARE(window_->font().family(), family);
    QCOMPARE(window_->Memo1->font().family(), family);

    QCOMPARE(window_->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(window_->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(window_->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    for (QLineEdit *factor : {window_->Edit3, window_->Edit4}) {
      QCOMPARE(factor->alignment(), Qt::AlignCenter);
      // With input methods off, keys typed into a factor go straight into the field instead of
      // through Japanese composition.
      QVERIFY(!factor->testAttribute(Qt::WA_InputMethodEnabled));
    }
    QCOMPARE(window_->actPasteAndOCR->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));

    QFileDialog *dialog = window_->OpenPictureDialog1;
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("BMP, PNG (*.bmp *.png)")});
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("png"));
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
  }

  void tabOrder() {
    // The PASTE button takes the focus only while it is enabled, that is while
    // the clipboard holds a picture.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QGuiApplication::clipboard()->setImage(picture);
    QVERIFY(ShowActive(*window_));
    // Without this wait Tab could pass over a button that is still disabled, and the recorded
    // order would lack Button6.
    QTRY_VERIFY(window_->Button6->isEnabled());

    // Starting at Memo1 also proves that Tab leaves the text field; a plain text edit by default
    // inserts a tab character instead.
    window_->Memo1->setFocus();
    QStringList order;
    // Ten steps make one full round: nine other controls, then back to Memo1. The key goes to
    // whichever widget has the focus at that step.
    for (int step = 0; step < 10; ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(order, (QStringList{"Button2", "Edit1", "Edit2", "Edit3", "Button1", "Button4",
                                 "Button5", "Edit4", "Button6", "Memo1"}));
  }

  void resizing_data() {
    QTest::addColumn<QRect>("place");
    // The window grows by 100 in width and 50 in height.
    QTest::newRow("Image1") << QRect(3, 186, 500, 194);
    // Memo1 grows only in width, 400 to 500, and keeps its height of 111. The extra height goes to
    // Image1 above: 144 + 50 = 194.
    QTest::newRow("Memo1") << QRect(0, 74, 500, 111);
    QTest::newRow("Edit1") << QRect(3, 48, 500, 22);
    // Edit2 stays at the bottom edge: its top moves from 332 to 382 and its width grows from 408
    // to 508.
    QTest::newRow("Edit2") << QRect(0, 382, 508, 22);
    // This row and those below keep the place they have in controls_data, so the buttons, factors
    // and labels neither move nor stretch.
    QTest::newRow("Button2") << QRect(3, 5, 68, 37);
    QTest::newRow("Button5") << QRect(325, 5, 54, 37);
    QTest::newRow("Edit4") << QRect(185, 25, 42, 22);
    QTest::newRow("Label2") << QRect(77, 25, 110, 14);
    QTest::newRow("Button6") << QRect(3, 186, 58, 25);
  }

  void resizing() {
    QFETCH(QRect, place);
    window_->show();
    // The start size is 408 x 354, so this adds exactly 100 and 50.
    window_->resize(508, 404);
    auto *control = window_->findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    // Retries because the new layout may be applied only when events are processed.
    QTRY_COMPARE(control->geometry(), place);
  }

  void pasteButtonOverPicture() {
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    // A real picture is set so that the button is tested against a filled view, not an empty one.
    window_->Image1->SetPicture(picture);
    window_->show();
    // The centre is (31, 198), a point that Image1 covers as well. childAt() returns the topmost
    // widget there, so the result depends on the stacking order.
    const QPoint corner = window_->Button6->geometry().center();
    QCOMPARE(window_->childAt(corner), window_->Button6);
  }

  void helpText() {
    // The fixture's folder has no ReadMe.txt, so this is the text the window falls back on. The
    // comparison is exact, including the ideographic spaces, the two tabs that end one line and
    // the empty line.
    const QStringList expected{
        "■使い方",
        "・「BMP, PNG」ボタンで画像ファイルを選択。",
        "\u3000または、BMP, PNG ファイルをドラッグ＆ドロップ。",
        "\u3000または、SnippingTool で画像を切り取り。このフォームをアクティブにして",
        "\u3000[Ctrl]+[V] キーでペースト。",
        "\u3000OCR が始まるので、信じて待ちます。",
        "・「DXF」ボタンで R12 形式の DXF ファイルを作成",
        "\u3000文字高さ係数は、OCR の文字高さ x 0.8 = DXF ファイルの文字高さ",
        "\u3000文字幅係数は、DXF ファイルの文字幅係数の固定値\t\t",
        "・「TXT」ボタンで OCR 文字と座標のファイルを作成",
        "・「フォルダ」ボタンで EXE のフォルダを開く",
        "\u3000result.dxf、result.txt が出力ファイル",
        "\u3000[Screenshots] フォルダにクリップボードの画像が保存されます。",
        "\u3000適当に削除してください。",
        "",
        "※注意！",
        "\u3000result.dxf ファイルは、CAD で開きっぱなしにしないでください。",
        "\u3000開く場合は、名前を変えてから使用してください。",
        "※必要ライブラリ",
        "\u3000OCR には、SnippingTool のライブラリが必要です。",
        "\u3000SnippingTool.exe と同じフォルダ内の 3 つのファイル",
        "\u3000・oneocr.dll",
        "\u3000・oneocr.onemodel",
        "\u3000・onnxruntime.dll",
        "\u3000を 本ツールのフォルダにコピーしてください。",
        QString(30, QLatin1Char('-')),
    };
    QCOMPARE(window_->Memo1->toPlainText().split(QLatin1Char('\n')), expected);
  }

  void pictureFit_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("drawn");
    const QRect area(0, 0, 400, 144);
    // The smaller of the two scale factors wins, so that the whole picture fits. Here 400 / 100 =
    // 4 and 144 / 50 = 2.88, which gives 288 x 144; the spare width is halved for the left edge:
    // (400 - 288) / 2 = 56.
    QTest::newRow("small, scaled up") << QSize(100, 50) << QRect(56, 0, 288, 144);
    // Width decides: the factor 0.5 gives 400 x 50, and (144 - 50) / 2 = 47 is the top edge.
    QTest::newRow("wide, scaled down") << QSize(800, 100) << QRect(0, 47, 400, 50);
    // Height decides: the factor 0.1 gives 10 x 144, and (400 - 10) / 2 = 195 is the left edge.
    QTest::newRow("tall, scaled down") << QSize(100, 1440) << QRect(195, 0, 10, 144);
    QTest::newRow("same shape") << QSize(200, 72) << QRect(0, 0, 400, 144);
    // A picture without size has no shape to keep; the answer is a null rectangle, not a division
    // by zero.
    QTest::newRow("empty") << QSize(0, 0) << QRect();
  }

  void pictureFit() {
    QFETCH(QSize, picture);
    QFETCH(QRect, drawn);
    QCOMPARE(CenteredFit(picture, QRect(0, 0, 400, 144)), drawn);
  }

  void pictureDrawnCentred() {
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The same 100 x 50 size as the first row of pictureFit_data, so it should fill columns 56 to
    // 343 over the full height.
    window_->Image1->SetPicture(picture);
    window_->show();
    const QImage shown = window_->Image1->grab().toImage();
    QCOMPARE(QColor(shown.pixel(200, 72)), QColor(Qt::red));
    // Close to the lower left corner of the drawn area, which shows that the picture is scaled up
    // and not just centred at its own size.
    QCOMPARE(QColor(shown.pixel(60, 140)), QColor(Qt::red));
    // Columns 20 and 380 lie in the strips left and right of the picture, which must keep the
    // background.
    QVERIFY(QColor(shown.pixel(20, 72)) != QColor(Qt::red));
    QVERIFY(QColor(shown.pixel(380, 72)) != QColor(Qt::red));
  }

  void applicationTitle_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");
    QTest::newRow("Linux") << "Pelorix"
                           << "Pelorix";
    QTest::newRow("Windows") << "Pelorix.exe"
                             << "Pelorix";
    QTest::newRow("upper case") << "PELORIX.EXE"
                                << "Pelorix";
    // Cutting at the first dot leaves "PeloRix"; the letters after the first are then made lower
    // case. Cutting at the last dot would leave ".v2" in the title.
    QTest::newRow("up to the first dot") << "PeloRix.v2.exe"
                                         << "Pelorix";
    // The first letter is not raised to a capital, so the title can start with a small one.
    QTest::newRow("first letter kept") << "pelorix"
                                       << "pelorix";
  }

  void applicationTitle() {
    QFETCH(QString, executable);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(executable), title);
  }

  void darkStyle() {
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    // The window, the text field and the button stand for different palette roles, so each is
    // asked for its own background and foreground role.
    for (QWidget *control :
         {static_cast<QWidget *>(window_.get()), static_cast<QWidget *>(window_->Memo1),
          static_cast<QWidget *>(window_->Button1)}) {
      const QPalette palette = control->palette();
      // Lightness runs from 0 to 255. The wide gap between the two limits demands dark surfaces
      // with light text without fixing exact colours.
      QVERIFY(palette.color(control->backgroundRole()).lightness() < 80);
      QVERIFY(palette.color(control->foregroundRole()).lightness() > 180);
    }
  }

private:
  std::unique_ptr<WindowFixture> fixture_;
  // Declared after fixture_, so it is also destroyed before it if cleanup() has not run.
  std::unique_ptr<TForm105> window_;
};

// Creates the QApplication that initTestCase() reaches through qApp.
QTEST_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
