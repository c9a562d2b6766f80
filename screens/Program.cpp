// SPDX-License-Identifier: MIT
#include "screens/Program.h"

#include "forms/Fonts.h"
#include "forms/IdleWork.h"
#include "rules_window/Warmup.h"
#include "screens/Warmup.h"

#include <QApplication>

void prepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("vorbix"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vorbix.Vorbix"));
    forms::installDefaultFont();
}

namespace {

// The captions of the program's windows, their controls and menus.
QString ownTexts()
{
    QString s;
    for (const forms::FormData* data : {&Form1::Data, &Form2::Data, &Form3::Data, &THELP::Data}) {
        s += QString::fromUtf8(data->caption);
        for (const forms::Control& c : data->controls)
            if (c.caption)
                s += QString::fromUtf8(c.caption);
        for (const forms::Menu& m : data->menus)
            s += QString::fromUtf8(m.caption);
    }
    return s;
}

}  // namespace

int runProgram()
{
    int status = 0;
    {
        Program program;
        // Once the title window is on the screen, idle time readies the
        // windows that a key opens.
        forms::IdleWork warmup;
        addRulesWindowWarmup(warmup, ownTexts);
        addGameWindowsWarmup(warmup);
        program.start();
        warmup.startAfterFirstPaint(program.form1.window());
        if (program.runtime.openForms() > 0 && !program.runtime.ended())
            status = QApplication::exec();
    }
    // The windows closed last are deleted here, after the program's objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

Program::Program() : form1(*this), form2(*this), form3(*this), thelp(runtime) {}

void Program::start()
{
    form1.show();
}
