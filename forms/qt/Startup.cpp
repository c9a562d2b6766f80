// SPDX-License-Identifier: MIT
#include "forms/qt/Startup.h"

#include "forms/qt/QtBackend.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace forms::qt {
namespace {

const char* programName = "";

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

int runOnQt(int& argc, char** argv, const QtProgram& about, const std::optional<std::string>& platform,
            std::vector<const FormData*> warmup, const std::function<int(Backend&)>& program)
{
    programName = about.name;
    const QString asked =
        platform ? QString::fromLocal8Bit(platform->c_str()) : qEnvironmentVariable("QT_QPA_PLATFORM");
    askedPlatform = asked.toLocal8Bit();
    if (noDesktopAtAll(asked))
        return needDesktop();

    QCoreApplication::setApplicationVersion(QString::fromLatin1(about.version));
    qtHandler = qInstallMessageHandler(holdStartupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    for (const auto& [type, message] : std::as_const(heldMessages))
        qtHandler(type, QMessageLogContext(), message);
    heldMessages.clear();

    // Qt Widgets draws the windows.
    QtBackend backend(about.name, about.desktopFileName);
    // Once the first window is on the screen, idle time readies the windows
    // that a key opens.
    backend.warmUpAfterFirstPaint(std::move(warmup));
    const int status = program(backend);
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

}  // namespace forms::qt
