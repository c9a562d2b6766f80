// SPDX-License-Identifier: MIT
// Vorbix: a party quiz about a secret item.
#include "forms/qt/QtBackend.h"
#include "screens/Program.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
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

// True when the environment names no window system at all: no X display, no
// Wayland display (named, or the default socket), and the display plugin
// asked for (platform, else QT_QPA_PLATFORM, a list tried in turn) is
// Qt's default or one that needs either (xcb, wayland). Plugins that need no
// display, such as offscreen, are left to Qt.
bool noDesktopAtAll(const QString& platform)
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/wayland-0")))
        return false;
    const QString asked = platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : platform;
    for (const QString& entry : asked.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0);
        if (!name.startsWith(QLatin1String("xcb")) && !name.startsWith(QLatin1String("wayland")))
            return false;
    }
    return true;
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
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", programName, programVersion);
        return 0;
    }
    if (noDesktopAtAll(parser.value(platform)))
        return needDesktop();
    return std::nullopt;
}

// While QApplication connects to the display: Qt's messages are held back,
// and a fatal one (no display plugin could start, say with a display named
// but not reachable) ends the program with the same plain line instead of
// Qt's abort. Once connected, the held messages go to Qt's own handler.
QtMessageHandler qtHandler = nullptr;
QList<std::pair<QtMsgType, QString>> heldMessages;

void holdStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg)
        std::_Exit(needDesktop());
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
    return runProgram(backend);
}
