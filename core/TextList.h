// An ordered list of text entries, held in memory and saved to a file in one
// go; result.txt and result.dxf are built this way. An entry may itself hold
// CR LF pairs.
#pragma once

#include <QString>
#include <QStringList>

using TextList = QStringList;

// Writes every entry followed by CR LF, the last one included, in the code
// page files are written in (Platform::EncodeForOutput). The file is replaced
// in one step: a failure leaves the previous file whole and throws
// Platform::Failure with ファイル "<path>" を作成できません。<system error>.
void SaveTextList(const TextList &list, const QString &fileName);
