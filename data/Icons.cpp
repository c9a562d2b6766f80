#include "Icons.h"

#include <QString>

QIcon vorbixIcon()
{
    return QIcon(QStringLiteral(":/icons/vorbix.svg"));
}

QIcon rulesIcon()
{
    return QIcon(QStringLiteral(":/icons/vorbix-rules.svg"));
}
