// The program's window icons, built into the program as Qt resources.
#pragma once

#include <QIcon>

// The icon that the title, question and result windows share
// (":/icons/vorbix.svg").
QIcon vorbixIcon();

// The rules window's own icon (":/icons/vorbix-rules.svg").
QIcon rulesIcon();
