// SPDX-License-Identifier: MIT
// Vorbix: a party quiz about a secret item.
#include "screens/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareApplication();
    return runProgram();
}
