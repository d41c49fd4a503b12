#include "ReadMeText.h"

#include "Platform.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <string_view>

namespace {

// Stateless: a sequence cut off at the end becomes U+FFFD instead of vanishing.
// The byte-order mark is removed before, so a second one stays as text.
QString Decode(QStringDecoder::Encoding encoding, QByteArrayView bytes) {
  QStringDecoder decoder(encoding,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return decoder.decode(bytes);
}

// UTF-16 may carry surrogates without their partner; they stand for nothing.
void ReplaceLoneSurrogates(QString &text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      ++i;
    else if (c.isSurrogate())
      text[i] = QChar::ReplacementCharacter;
  }
}

QString DecodeText(QByteArrayView bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return Decode(QStringDecoder::Utf8, bytes.sliced(3));
  QString text;
  if (bytes.startsWith("\xFF\xFE"))
    text = Decode(QStringDecoder::Utf16LE, bytes.sliced(2));
  else if (bytes.startsWith("\xFE\xFF"))
    text = Decode(QStringDecoder::Utf16BE, bytes.sliced(2));
  else
    return QString::fromStdU16String(Platform::DecodeWithoutBom(
        std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size()))));
  ReplaceLoneSurrogates(text);
  return text;
}

} // namespace

QStringList DecodeReadMeLines(const QByteArray &bytes) {
  const QString text = DecodeText(bytes);
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n')
      continue;
    lines.append(text.sliced(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  if (start < text.size())
    lines.append(text.sliced(start));
  return lines;
}
