// SPDX-License-Identifier: MIT
// The built program started with arguments, and without any desktop: what it
// prints, on which stream, and its exit status. None of these cases may open
// a window, so each runs with no display in the environment: one that tried
// would fail.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include "tests/support/Watchdog.h"

namespace {

const QString tryHelp = QStringLiteral("Try 'vorbix --help' for more information.\n");
const QString noDesktop =
    QStringLiteral("vorbix: cannot open a window: Vorbix needs a graphical desktop (X11 or Wayland)\n");

// An X display number that no server has: no socket and no lock file.
QString unusedDisplay()
{
    for (int n = 65000;; ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    }
}

}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void run_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");  // NAME=value, added to a desktop-less one
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");  // the start of standard output
        QTest::addColumn<QString>("err");  // all of standard error

        const QString usage = QStringLiteral(
            "Usage: %1 [options]\n"
            "A party quiz about a secret item: five questions, then the answer.\n"
            "All text in the windows is Japanese. See vorbix(6).\n"
            "\n"
            "Options:\n"
            "  -h, --help         Print this help and exit.\n"
            "  -v, --version      Print the version and exit.\n"
            "  -platform <name>   Qt's display plugin, as QT_QPA_PLATFORM: xcb, wayland, ...\n")
                                  .arg(QStringLiteral(VORBIX_PROGRAM));
        QTest::newRow("--help") << QStringList{"--help"} << QStringList{} << 0 << usage << QString();
        QTest::newRow("-h") << QStringList{"-h"} << QStringList{} << 0 << usage << QString();
        const QString version = QStringLiteral("vorbix " VORBIX_PROJECT_VERSION "\n");
        QTest::newRow("--version") << QStringList{"--version"} << QStringList{} << 0 << version << QString();
        QTest::newRow("-v") << QStringList{"-v"} << QStringList{} << 0 << version << QString();
        QTest::newRow("unknown long option")
            << QStringList{"--fullscreen"} << QStringList{} << 2 << QString()
            << "vorbix: Unknown option 'fullscreen'.\n" + tryHelp;
        QTest::newRow("unknown short option")
            << QStringList{"-x"} << QStringList{} << 2 << QString() << "vorbix: Unknown option 'x'.\n" + tryHelp;
        QTest::newRow("unknown option beside --help")
            << QStringList{"--help", "--bogus"} << QStringList{} << 2 << QString()
            << "vorbix: Unknown option 'bogus'.\n" + tryHelp;
        QTest::newRow("a file name")
            << QStringList{"Vorbix12-HLP.TXT"} << QStringList{} << 2 << QString()
            << "vorbix: Unexpected argument 'Vorbix12-HLP.TXT'.\n" + tryHelp;
        QTest::newRow("-platform without a name")
            << QStringList{"-platform"} << QStringList{} << 2 << QString()
            << "vorbix: Missing value after '-platform'.\n" + tryHelp;

        // No desktop: one plain line, status 1, whichever plugin is asked for.
        QTest::newRow("no display") << QStringList{} << QStringList{} << 1 << QString() << noDesktop;
        QTest::newRow("no display, QT_QPA_PLATFORM=wayland")
            << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland"} << 1 << QString() << noDesktop;
        QTest::newRow("no display, QT_QPA_PLATFORM=xcb")
            << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb"} << 1 << QString() << noDesktop;
        QTest::newRow("no display, -platform wayland")
            << QStringList{"-platform", "wayland"} << QStringList{} << 1 << QString() << noDesktop;
        // A plugin asked for by name that Qt does not have: named.
        const QString noPlugin = QStringLiteral("vorbix: cannot open a window: Qt's display plugin \"%1\" could not be loaded\n");
        QTest::newRow("-platform nonsense")
            << QStringList{"-platform", "nonsense"} << QStringList{} << 1 << QString() << noPlugin.arg("nonsense");
        QTest::newRow("QT_QPA_PLATFORM=nonsense")
            << QStringList{} << QStringList{"QT_QPA_PLATFORM=nonsense"} << 1 << QString() << noPlugin.arg("nonsense");
        QTest::newRow("-platform before QT_QPA_PLATFORM")
            << QStringList{"-platform", "nonsense2"} << QStringList{"QT_QPA_PLATFORM=offscreen"} << 1 << QString()
            << noPlugin.arg("nonsense2");
        // A display named but not there: Qt's plugin fails to connect.
        QTest::newRow("X display not reachable")
            << QStringList{} << QStringList{"DISPLAY=" + unusedDisplay()} << 1 << QString() << noDesktop;
    }

    void run()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(name));
        for (const QString& setting : environment)
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));

        const support::Watchdog watchdog;  // every case ends at once; a hang ends the test
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(QDir::tempPath());
        program.start(QStringLiteral(VORBIX_PROGRAM), arguments);
        QVERIFY2(program.waitForFinished(-1), "the program could not be run");
        const QString stdoutText = QString::fromUtf8(program.readAllStandardOutput());
        const QString stderrText = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(stderrText, err);
        if (out.isEmpty())
            QCOMPARE(stdoutText, QString());
        else
            QVERIFY2(stdoutText.startsWith(out), qPrintable("standard output:\n" + stdoutText));
        QCOMPARE(program.exitCode(), status);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "cli_commandline.moc"
