/*
 * Builds the notice, question, error and open-picture dialogs and runs them modally. The builders
 * show nothing: a caller hands the finished dialog to a runner such as RunModal and reads the
 * answer from its result. The message boxes belong to the caller, the file dialog to its owner
 * widget.
 */
#include "Dialogs.h"

#include "Form105Design.h"
#include "QtText.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

int RunModal(QDialog &dialog) {
  return dialog.exec();
}

QString ApplicationCaption() {
  const QString fileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  return ToQString(ApplicationTitle(ToU16(fileName)));
}

std::unique_ptr<QMessageBox> NoticeBox(const QString &text) {
  return std::make_unique<QMessageBox>(QMessageBox::NoIcon, ApplicationCaption(), text,
                                       QMessageBox::Ok);
}

std::unique_ptr<QMessageBox> QuestionBox(QWidget *owner, const QString &text) {
  // A non-null owner is also the box's Qt parent, so the unique_ptr must let go before the owner
  // is destroyed, or the box is deleted twice.
  auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Pelorix"), text,
                                           QMessageBox::Yes | QMessageBox::No, owner);
  box->setDefaultButton(QMessageBox::Yes);
  return box;
}

std::unique_ptr<QMessageBox> ErrorBox(const QString &text) {
  return std::make_unique<QMessageBox>(QMessageBox::Critical, ApplicationCaption(), text,
                                       QMessageBox::Ok);
}

QFileDialog *PictureDialog(QWidget &owner) {
  auto *dialog = new QFileDialog(&owner);
  dialog->setObjectName(QStringLiteral("OpenPictureDialog1"));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // AnyFile lets a name through even when no such file exists.
  dialog->setFileMode(QFileDialog::AnyFile);
  // The filter shows by its name alone.
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  // Qt writes the patterns of a filter blank-separated in brackets.
  const QString patterns =
      ToQString(PictureFilterPatterns).replace(QLatin1Char(';'), QLatin1Char(' '));
  // Patterns "a;b" under the name N become "N (a b)".
  dialog->setNameFilter(ToQString(PictureFilterName) + QStringLiteral(" (") + patterns +
                        QLatin1Char(')'));
  dialog->setDefaultSuffix(ToQString(PictureDefaultExtension));
  return dialog;
}
