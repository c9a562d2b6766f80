// Vorbix: a party quiz about a secret item.
#include "screens/Fonts.h"
#include "screens/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorbix"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vorbix.Vorbix"));
    forms::installDefaultFont();

    int status = 0;
    {
        Program program;
        program.start();
        if (forms::Runtime::instance().openForms() > 0 && !forms::Runtime::instance().ended())
            status = QApplication::exec();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
