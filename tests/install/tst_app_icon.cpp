// The icon that the window asks the theme for is the one `cmake --install` put in hicolor.
// TOLVANE_INSTALL_PREFIX names that installation.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/app_identity.h"

class AppIconTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    prefix_ = qEnvironmentVariable("TOLVANE_INSTALL_PREFIX");
    QVERIFY2(QDir(prefix_).exists(), "TOLVANE_INSTALL_PREFIX names no folder");
    // The offscreen platform searches no icon folders, so name them: the installed tree, and
    // the system's hicolor index for the theme's layout. No other folder holds icons, so a
    // Tolvane installed on this machine cannot stand in for the one under test.
    const QString index = "/usr/share/icons/hicolor/index.theme";
    QVERIFY2(QFile::exists(index), "hicolor-icon-theme is not installed");
    QVERIFY(themeIndex_.isValid());
    QVERIFY(QDir(themeIndex_.path()).mkpath("hicolor"));
    QVERIFY(QFile::copy(index, themeIndex_.filePath("hicolor/index.theme")));
    QIcon::setThemeSearchPaths({prefix_ + "/share/icons", themeIndex_.path()});
    QIcon::setThemeName("hicolor");
  }

  void iconComesFromTheTheme() {
    const QIcon icon = AppIcon();
    QCOMPARE(icon.name(), QString::fromLatin1(kAppId));
    const QList<QSize> sizes = icon.availableSizes();
    for (int s : {16, 22, 24, 32, 48, 64, 128, 256})
      QVERIFY2(sizes.contains(QSize(s, s)), qPrintable(QString("no %1 px icon").arg(s)));
  }

  void smallSizesAreTheInstalledPixels() {
    for (int s : {16, 48}) {
      const QImage installed(QString("%1/share/icons/hicolor/%2x%2/apps/%3.png")
                                 .arg(prefix_)
                                 .arg(s)
                                 .arg(QString::fromLatin1(kAppId)));
      QVERIFY(!installed.isNull());
      const QImage shown = AppIcon().pixmap(QSize(s, s)).toImage();
      QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
               installed.convertToFormat(QImage::Format_ARGB32));
    }
  }

  void applicationNamesItsDesktopEntry() {
    ApplyAppIdentity();
    QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(kAppId));
    QVERIFY(QFile::exists(QString("%1/share/applications/%2.desktop")
                              .arg(prefix_, QGuiApplication::desktopFileName())));
    QCOMPARE(QApplication::windowIcon().name(), QString::fromLatin1(kAppId));
  }

 private:
  QString prefix_;
  QTemporaryDir themeIndex_;
};

QTEST_MAIN(AppIconTest)
#include "tst_app_icon.moc"
