// SPDX-License-Identifier: MIT
// Start-up of the program: what main.cpp does, up to the first paint of the
// title window.
#include "bench/startup/FirstPaint.h"
#include "forms/qt/QtBackend.h"
#include "forms/qt/ProgramForms.h"
#include "screens/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    forms::qt::QtBackend backend("vorbix", "org.vorbix.Vorbix");
    backend.warmUpAfterFirstPaint(programForms());
    bench::exitAtFirstPaint(app);
    const int status = runProgram(backend);
    return status == 0 ? 3 : status;  // reached only if nothing was painted
}
