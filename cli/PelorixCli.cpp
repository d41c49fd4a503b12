// pelorix-cli: the OCR run without the window, and the drawing from
// hand-corrected line records.
#include "DrawingExport.h"
#include "Failure.h"
#include "ImageSize.h"
#include "OcrRun.h"
#include "Platform.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <exception>

namespace {

// Options that are wrong on their face end the program before any work.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

void PrintError(const QString &message) {
  std::fprintf(stderr, "pelorix-cli: %s\n", message.toUtf8().constData());
}

double ParseRealOption(const QString &text, const QString &option) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok); // always a full stop
  if (!ok)
    throw UsageError(QStringLiteral("%1: not a number: %2").arg(option, text).toStdString());
  return value;
}

TextList ReadRecords(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Platform::Failure(
        QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()).toStdString());
  return DecodeLineRecords(file.readAll());
}

void SetPictureSize(const QString &size) {
  static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})[xX](\\d{1,9})$"));
  const QRegularExpressionMatch match = pattern.match(size.trimmed());
  if (!match.hasMatch())
    throw UsageError(QStringLiteral("--size: expected WIDTHxHEIGHT in pixels, got \"%1\"")
                         .arg(size)
                         .toStdString());
  ImageWidth = match.captured(1).toInt();
  ImageHeight = match.captured(2).toInt();
}

// The run's view without a window: it keeps the picture the outlines are
// drawn on and shows nothing.
class SilentView final : public OcrRunView {
public:
  QImage &ShowPicture(const QImage &picture) override {
    picture_ = picture;
    return picture_;
  }
  void SetStatus(const QString &) override {}
  void Clear() override {}
  void Append(const QString &) override {}
  void ProcessPendingEvents() override {}

private:
  QImage picture_;
};

// Runs OCR on every picture as the window does; one picture gives result.txt
// and result.dxf, several give STEM.txt and STEM.dxf each. A picture that fails
// is reported and the others still run.
int RunOcrOnPictures(const QStringList &pictures, double heightFactor, const QDir &folder,
                     const OcrEngineSettings &engine) {
  int failures = 0;
  for (const QString &picture : pictures) {
    const QString stem =
        pictures.size() == 1 ? QStringLiteral("result") : QFileInfo(picture).completeBaseName();
    const QString prefix = pictures.size() == 1 ? QString() : picture + QStringLiteral(": ");
    try {
      SilentView view;
      const OcrRunResult result =
          RunOcr(picture, heightFactor, folder.absoluteFilePath(stem + QStringLiteral(".txt")),
                 folder.absoluteFilePath(stem + QStringLiteral(".dxf")), view, engine,
                 OtherExtension::Refuse);
      for (const QString &record : result.records)
        std::fprintf(stdout, "%s\n", record.toUtf8().constData());
      std::fflush(stdout);
      if (!result.status.isEmpty())
        std::fprintf(stderr, "%s\n", (prefix + result.status).toUtf8().constData());
    } catch (const std::exception &error) {
      PrintError(prefix + QString::fromUtf8(error.what()));
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

int Run(const QStringList &arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "pelorix-cli [options] IMAGE...\n"
      "  Recognises BMP and PNG pictures: result.txt and result.dxf for one picture,\n"
      "  STEM.txt and STEM.dxf for each of several. Line records go to stdout.\n"
      "pelorix-cli --records FILE --size WxH [options]\n"
      "  Builds result.dxf from line records (\"n: text: (x1,y1),(x2,y2),(x3,y3),(x4,y4)\"),\n"
      "  for instance from a result.txt corrected by hand."));
  parser.addHelpOption();
  const QCommandLineOption records(
      QStringLiteral("records"),
      QStringLiteral("Line records to draw (code page 932, or UTF-8 with a byte-order mark)."),
      QStringLiteral("FILE"));
  const QCommandLineOption size(
      QStringLiteral("size"),
      QStringLiteral("Size of the picture the records come from, in pixels."),
      QStringLiteral("WxH"));
  const QCommandLineOption heightFactor(
      QStringLiteral("height-factor"),
      QStringLiteral("Text height = box height x F (default 0.8)."), QStringLiteral("F"),
      QStringLiteral("0.8"));
  const QCommandLineOption output(
      QStringLiteral("o"),
      QStringLiteral("Folder to write the results into (default: the current folder)."),
      QStringLiteral("DIR"), QStringLiteral("."));
  const QCommandLineOption engine(
      QStringLiteral("engine"),
      QStringLiteral("Recognition engine library (default: the platform's, beside the program)."),
      QStringLiteral("LIBRARY"));
  const QCommandLineOption model(
      QStringLiteral("model"),
      QStringLiteral("Model file (default: oneocr.onemodel beside the program)."),
      QStringLiteral("FILE"));
  parser.addOptions({records, size, heightFactor, output, engine, model});
  if (!parser.parse(arguments))
    throw UsageError(parser.errorText().toStdString());
  if (parser.isSet(QStringLiteral("help"))) {
    std::fputs(parser.helpText().toUtf8().constData(), stdout);
    return 0;
  }

  if (!parser.isSet(records)) {
    const QStringList pictures = parser.positionalArguments();
    if (pictures.isEmpty())
      throw UsageError("IMAGE... or --records FILE --size WxH expected (see --help)");
    if (parser.isSet(size))
      throw UsageError("--size goes with --records only");
    const double factor =
        ParseRealOption(parser.value(heightFactor), QStringLiteral("--height-factor"));
    const QDir folder(parser.value(output));
    if (!folder.exists())
      throw Platform::Failure(
          QStringLiteral("no such folder: %1").arg(parser.value(output)).toStdString());
    // The settings file beside the program holds the model key, as for the window.
    OcrEngineSettings settings = DefaultOcrEngineSettings();
    if (parser.isSet(engine))
      settings.library = parser.value(engine);
    if (parser.isSet(model))
      settings.model = QFileInfo(parser.value(model)).absoluteFilePath();
    return RunOcrOnPictures(pictures, factor, folder, settings);
  }
  if (parser.isSet(engine) || parser.isSet(model))
    throw UsageError("--engine and --model go with IMAGE... only");
  if (!parser.isSet(size))
    throw UsageError("--records FILE and --size WxH are required (see --help)");
  if (!parser.positionalArguments().isEmpty())
    throw UsageError("unexpected arguments: " +
                     parser.positionalArguments().join(QLatin1Char(' ')).toStdString());

  const double factor =
      ParseRealOption(parser.value(heightFactor), QStringLiteral("--height-factor"));
  SetPictureSize(parser.value(size));
  const QString folder = parser.value(output);
  if (!QDir(folder).exists())
    throw Platform::Failure(QStringLiteral("no such folder: %1").arg(folder).toStdString());
  const QString drawing = QDir(folder).absoluteFilePath(QStringLiteral("result.dxf"));
  DxfFromLineRecords(ReadRecords(parser.value(records)), factor, drawing);
  std::fprintf(stderr, "%s\n", QDir::toNativeSeparators(drawing).toUtf8().constData());
  return 0;
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication application(argc, argv);
  try {
    return Run(QCoreApplication::arguments());
  } catch (const UsageError &error) {
    PrintError(QString::fromUtf8(error.what()));
    return 2;
  } catch (const std::exception &error) {
    PrintError(QString::fromUtf8(error.what()));
    return 1;
  }
}
