// The model's UTF-16 text and Qt's: both are UTF-16, so these only copy.
#pragma once

#include <QString>

#include <string>
#include <string_view>

inline QString ToQString(std::u16string_view text) {
  return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

inline std::u16string ToU16(const QString &text) {
  return text.toStdU16String();
}
