// SPDX-License-Identifier: MIT
// Vorbix: a party quiz about a secret item.
#include "forms/qt/QtBackend.h"
#include "screens/Program.h"

#include <QApplication>
#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

constexpr char programName[] = "vorbix";
constexpr char programVersion[] = VORBIX_VERSION;  // the project's, from CMake

// The one line said when no window can be opened; the exit status.
int needDesktop()
{
    std::fprintf(stderr, "%s: cannot open a window: Vorbix needs a graphical desktop (X11 or Wayland)\n",
                 programName);
    return 1;
}

// The display plugin asked for by -platform, else by QT_QPA_PLATFORM; empty
// for Qt's default.
QByteArray askedPlatform;

// Whether the plugins asked for (a list tried in turn) are all ones that
// need a desktop (xcb, wayland); true for Qt's default.
bool asksForDesktop(const QString& asked)
{
    for (const QString& entry : asked.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0);
        if (!name.startsWith(QLatin1String("xcb")) && !name.startsWith(QLatin1String("wayland")))
            return false;
    }
    return true;
}

// When Qt could start no display plugin: a desktop that is not there, or a
// plugin asked for by name that could not be loaded, which is named.
int noPlatform()
{
    if (asksForDesktop(QString::fromLocal8Bit(askedPlatform)))
        return needDesktop();
    std::fprintf(stderr, "%s: cannot open a window: Qt's display plugin \"%s\" could not be loaded\n", programName,
                 askedPlatform.constData());
    return 1;
}

// True when the environment names no window system at all: no X display, no
// Wayland display (named, or the default socket), and the display plugin
// asked for (-platform, else QT_QPA_PLATFORM) is Qt's default or one that
// needs either (xcb, wayland). Plugins that need no display, such as
// offscreen, are left to Qt.
bool noDesktopAtAll(const QString& platform)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/wayland-0")))
        return false;
    return asksForDesktop(platform);
}

// Reads the command line before any window system is touched, so that help,
// the version and mistakes need no display. The program takes no arguments
// of its own beyond --help and --version; -platform is Qt's, which
// QApplication takes out of argv. Returns the exit status when the program
// is to end here: also when there is no desktop to open a window on.
std::optional<int> readCommandLine(int argc, char* argv[])
{
    QCoreApplication reader(argc, argv);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("A party quiz about a secret item: five questions, then the answer.\n"
                       "All text in the windows is Japanese. See vorbix(6)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit."));
    const QCommandLineOption platform(QStringLiteral("platform"),
                                      QStringLiteral("Qt's display plugin, as QT_QPA_PLATFORM: xcb, wayland, ..."),
                                      QStringLiteral("name"));
    parser.addOptions({help, version, platform});

    const auto refuse = [](const QString& why) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", programName, qPrintable(why),
                     programName);
        return 2;
    };
    if (!parser.parse(QCoreApplication::arguments()))
        return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    if (parser.isSet(help)) {
        // Spelt with one dash, as Qt documents it and the manual page writes
        // it (both spellings work); the parser would print two.
        const QString text = parser.helpText().replace(QStringLiteral("  --platform <name>"),
                                                       QStringLiteral("  -platform <name> "));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", programName, programVersion);
        return 0;
    }
    const QString asked = parser.isSet(platform) ? parser.value(platform) : qEnvironmentVariable("QT_QPA_PLATFORM");
    askedPlatform = asked.toLocal8Bit();
    if (noDesktopAtAll(asked))
        return needDesktop();
    return std::nullopt;
}

// While QApplication connects to the display: Qt's messages are held back,
// and a fatal one (no display plugin could start, say with a display named
// but not reachable, or a plugin asked for that is not there) ends the
// program with a plain line instead of Qt's abort. Once connected, the held
// messages go to Qt's own handler.
QtMessageHandler qtHandler = nullptr;
QList<std::pair<QtMsgType, QString>> heldMessages;

void holdStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg)
        std::_Exit(noPlatform());
    Q_UNUSED(context);
    heldMessages.append({type, message});
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationVersion(QString::fromLatin1(programVersion));
    if (const std::optional<int> status = readCommandLine(argc, argv))
        return *status;

    qtHandler = qInstallMessageHandler(holdStartupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    for (const auto& [type, message] : std::as_const(heldMessages))
        qtHandler(type, QMessageLogContext(), message);
    heldMessages.clear();

    // Qt Widgets draws the windows.
    forms::QtBackend backend("vorbix", "org.vorbix.Vorbix");
    // Once the title window is on the screen, idle time readies the windows
    // that a key opens.
    backend.warmUpAfterFirstPaint(programTexts());
    const int status = runProgram(backend);
    // Under Wayland the process ends here, before QApplication is taken
    // down: Qt 6.4's Wayland display waits there for its event thread, which
    // can itself wait forever in wl_display_read_events (seen on a loaded
    // machine: the windows gone after Quit, the process still there). The
    // windows are closed and deleted already, and nothing is left to write;
    // the compositor lets go of the rest when the connection closes.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
