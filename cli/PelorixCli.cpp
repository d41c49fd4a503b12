// pelorix-cli: the drawing from hand-corrected line records, without the window.
#include "DrawingExport.h"
#include "Failure.h"
#include "ImageSize.h"
#include "Platform.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

// Records as saved: code page 932, or UTF-8 when the file starts with its
// byte-order mark. Lines end in CR LF or LF.
TextList ReadRecords(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Platform::Failure(
        QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()).toStdString());
  const QByteArray bytes = file.readAll();
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF"))
    text = QString::fromUtf8(bytes.mid(3));
  else
    text = QString::fromStdU16String(
        Platform::DecodeCp932(std::string_view(bytes.constData(), bytes.size())));
  TextList records = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  if (!records.isEmpty() && records.last().isEmpty())
    records.removeLast();
  return records;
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

int Run(const QStringList &arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Builds result.dxf from line records (\"n: text: (x1,y1),(x2,y2),(x3,y3),(x4,y4)\"),\n"
      "for instance from a result.txt corrected by hand."));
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
      QStringLiteral("Folder to write result.dxf into (default: the current folder)."),
      QStringLiteral("DIR"), QStringLiteral("."));
  parser.addOptions({records, size, heightFactor, output});
  if (!parser.parse(arguments))
    throw UsageError(parser.errorText().toStdString());
  if (parser.isSet(QStringLiteral("help"))) {
    std::fputs(parser.helpText().toUtf8().constData(), stdout);
    return 0;
  }
  if (!parser.isSet(records) || !parser.isSet(size))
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
