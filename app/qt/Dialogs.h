// The window's modal dialogs, built here as the program shows them. Showing
// one goes through a DialogRunner, which tests replace to answer in place of a
// person, so that no test blocks on a dialog.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QFileDialog;
class QMessageBox;
class QWidget;

// Shows the dialog modally and returns its result (QDialog::exec's).
using DialogRunner = std::function<int(QDialog &dialog)>;
int RunModal(QDialog &dialog);

// The title that captions the notices and the error box: from the running
// executable's file name ("Pelorix").
QString ApplicationCaption();

// A notice: one OK button, no icon, no owner, so that it is centred on the
// screen.
std::unique_ptr<QMessageBox> NoticeBox(const QString &text);

// The question: Yes and No, a question icon, Yes the default, captioned
// "Pelorix", owned by the window.
std::unique_ptr<QMessageBox> QuestionBox(QWidget *owner, const QString &text);

// The box for a failure that ended a command.
std::unique_ptr<QMessageBox> ErrorBox(const QString &text);

// The open-picture dialog, a child of its owner kept for the owner's lifetime:
// one filter for BMP and PNG, a typed name without an extension gets ".png",
// and a typed name of a missing file is taken as it is.
QFileDialog *PictureDialog(QWidget &owner);
