// Start-up of the program: what main.cpp does, up to the first paint of the
// title window.
#include "bench/startup/FirstPaint.h"
#include "screens/Fonts.h"
#include "screens/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorbix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vorbix"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vorbix.Vorbix"));
    forms::installDefaultFont();
    bench::exitAtFirstPaint(app);

    int status = 0;
    {
        Program program;
        program.start();
        if (forms::Runtime::instance().openForms() > 0 && !forms::Runtime::instance().ended())
            status = QApplication::exec();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status == 0 ? 3 : status;  // reached only if nothing was painted
}
