// The Linux file manager call on a private session bus: the freedesktop
// ShowItems call with the file's URL, and the folder opened instead when no
// file manager answers on the bus.
#include "Desktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <QUrl>

// Runs the platform's file manager code against a private D-Bus daemon, so that the desktop's own
// file manager takes no part. One object answers on the bus and keeps the URLs it is asked to
// show; another receives the file URLs that Qt would otherwise pass to the desktop. The tests call
// SystemFileManager() and compare what the two have collected, and init empties both lists before
// each test.
class FakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
  QStringList shown;

public slots:
  void ShowItems(const QStringList &uris, const QString &) { shown += uris; }
};

class OpenedUrls : public QObject {
  Q_OBJECT

public:
  QList<QUrl> opened;

public slots:
  void Open(const QUrl &url) { opened.append(url); }
};

class FreedesktopFileManagerTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address")});
    if (!bus_.waitForStarted(5000)) {
      QSKIP("dbus-daemon is not installed");
    }
    QVERIFY(bus_.waitForReadyRead(5000));
    // The daemon prints its address as a line of text; the line end must go before the address is
    // used.
    const QByteArray address = bus_.readLine().trimmed();
    // This has to come before the first sessionBus() call: Qt connects there and keeps that
    // connection for the process.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    // Qt finds the handler by the slot's name, so Open must stay a slot of that name.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls_, "Open");
    // The blank and the comma test how the path is turned into a URL. The folder is not created.
    folder_ = QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/a b,c/"));
  }

  void cleanupTestCase() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    bus_.kill();
    bus_.waitForFinished();
  }

  void init() {
    urls_.opened.clear();
    fake_.shown.clear();
  }

  void withoutFileManagerOpensFolder() {
    SystemFileManager()->ShowItem(folder_, QStringLiteral("result.dxf"));
    // The answer comes through the event loop; the call itself never waits.
    QVERIFY(urls_.opened.isEmpty());
    QTRY_COMPARE(urls_.opened,
                 QList<QUrl>{QUrl::fromLocalFile(QDir::fromNativeSeparators(folder_))});
  }

  void showFolderOpensFolder() {
    SystemFileManager()->ShowFolder(folder_);
    QCOMPARE(urls_.opened, QList<QUrl>{QUrl::fromLocalFile(QDir::fromNativeSeparators(folder_))});
  }

  void fileManagerShowsItem() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake_,
                               QDBusConnection::ExportAllSlots));
    // The object is registered before the name, so whoever finds the service also finds the
    // object.
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    SystemFileManager()->ShowItem(folder_, QStringLiteral("result.txt"));
    QTRY_COMPARE(fake_.shown, QStringList{QUrl::fromLocalFile(QDir::fromNativeSeparators(folder_) +
                                                              QStringLiteral("result.txt"))
                                              .toString()});
    // Gives a folder opened late, after the bus call was answered, time to show up in the list.
    QTest::qWait(50);
    QVERIFY(urls_.opened.isEmpty());
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
  }

private:
  QProcess bus_;
  OpenedUrls urls_;
  FakeFileManager fake_;
  QString folder_;
};

QTEST_MAIN(FreedesktopFileManagerTest)
#include "FreedesktopFileManagerTest.moc"
