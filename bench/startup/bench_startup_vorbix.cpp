// SPDX-License-Identifier: MIT
// Start-up of the program: what main.cpp does, up to the first paint of the
// title window.
#include "bench/startup/FirstPaint.h"
#include "screens/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareApplication();
    bench::exitAtFirstPaint(app);
    const int status = runProgram();
    return status == 0 ? 3 : status;  // reached only if nothing was painted
}
