#include "Desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace {

void OpenFolder(const QString &folder) {
  // Hands the folder to the desktop's default handler (xdg-open), which starts
  // on its own; nothing waits for it.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::fromNativeSeparators(folder)));
}

class FreedesktopFileManager final : public FileManager {
public:
  void ShowItem(const QString &folder, const QString &fileName) override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      OpenFolder(folder);
      return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    const QString url =
        QUrl::fromLocalFile(QDir::fromNativeSeparators(folder + fileName)).toString();
    call << QStringList{url} << QString();
    // The answer comes later through the event loop: the window never waits
    // for the file manager. Without one on the bus, the folder is opened.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder](QDBusPendingCallWatcher *finished) {
                       if (QDBusPendingReply<> reply = *finished; reply.isError()) {
                         OpenFolder(folder);
                       }
                       finished->deleteLater();
                     });
  }

  void ShowFolder(const QString &folder) override { OpenFolder(folder); }
};

} // namespace

std::unique_ptr<FileManager> SystemFileManager() {
  return std::make_unique<FreedesktopFileManager>();
}

void ChooseDisplayPlatform() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
}
