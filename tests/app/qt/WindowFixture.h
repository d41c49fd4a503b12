// What every window test needs: a program folder of its own, the scripted
// engine, message boxes and a file manager that record instead of showing.
#pragma once

#include "Desktop.h"
#include "Form105.h"
#include "UserMessages.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class RecordingMessages final : public UserMessages {
public:
  // Each entry is "notice: text", "question: text" or "error: text".
  QStringList log;
  bool answer = false;

  void Notice(const QString &text) override { log.append(QStringLiteral("notice: ") + text); }
  bool AskYesNo(QWidget *, const QString &text) override {
    log.append(QStringLiteral("question: ") + text);
    return answer;
  }
  void ShowError(const QString &text) override { log.append(QStringLiteral("error: ") + text); }
};

class RecordingFileManager final : public FileManager {
public:
  QStringList calls;

  void ShowItem(const QString &folder, const QString &fileName) override {
    calls.append(QStringLiteral("item ") + folder + QLatin1Char('|') + fileName);
  }
  void ShowFolder(const QString &folder) override {
    calls.append(QStringLiteral("folder ") + folder);
  }
};

// Two recognised lines, the second one outside code page 932.
extern const char *const TwoLineScript;

class WindowFixture {
public:
  WindowFixture();

  // The program folder, with its trailing separator.
  QString Folder() const;
  QString Path(const QString &name) const { return Folder() + name; }

  // The script the scripted engine answers from.
  void SetScript(const QByteArray &json);
  // A picture of one colour saved under name in the program folder.
  QString WritePicture(const QString &name, const QSize &size, const QColor &colour) const;

  TForm105Environment Environment();
  std::unique_ptr<TForm105> MakeWindow();

  RecordingMessages messages;
  RecordingFileManager fileManager;

private:
  QTemporaryDir folder_;
  MessagesOverride override_{messages};
  QString script_;
};

// Shows the window and makes it the active one, as keyboard shortcuts need.
bool ShowActive(QWidget &window);

// Where Qt delivers a drop at a point of the window: the innermost widget there
// that accepts drops, or null.
QWidget *DropTargetAt(QWidget &window, const QPoint &point);

// Drags files over the window at a point and drops them there, the way Qt
// delivers a drop from another program. True when the drop was accepted.
bool DropFiles(QWidget &window, const QPoint &point, const QStringList &paths);

QByteArray ReadBytes(const QString &path);
