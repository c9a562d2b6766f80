// SPDX-License-Identifier: MIT
// The names of AT-SPI, the accessibility bus of Linux desktops, that the
// forms layer uses beside Qt's bridge: where the bridge puts its objects,
// the interfaces, and AT-SPI's numbers for relations and roles.
#pragma once

#include <QAccessible>
#include <QLatin1StringView>
#include <QString>

namespace forms::qt::accessibility::atspi {

// Qt's bridge puts each object at ObjectsPath/<its unique id>, and the
// application at RootPath; a reference to no object is NullPath.
inline constexpr QLatin1StringView ObjectsPath{"/org/a11y/atspi/accessible"};
inline constexpr QLatin1StringView RootPath{"/org/a11y/atspi/accessible/root"};
inline constexpr QLatin1StringView NullPath{"/org/a11y/atspi/null"};

inline constexpr QLatin1StringView AccessibleInterface{"org.a11y.atspi.Accessible"};
inline constexpr QLatin1StringView SelectionInterface{"org.a11y.atspi.Selection"};
inline constexpr QLatin1StringView PropertiesInterface{"org.freedesktop.DBus.Properties"};
inline constexpr QLatin1StringView ObjectEvents{"org.a11y.atspi.Event.Object"};
inline constexpr QLatin1StringView FocusEvents{"org.a11y.atspi.Event.Focus"};

// AT-SPI's relation types (AtspiRelationType) that Qt's relations map to.
inline constexpr quint32 LabelFor = 1;
inline constexpr quint32 LabelledBy = 2;
inline constexpr quint32 ControllerFor = 3;
inline constexpr quint32 ControlledBy = 4;
inline constexpr quint32 MemberOf = 5;

// AT-SPI's role "menu" (AtspiRole).
inline constexpr uint RoleMenu = 33;

// The object path of `iface` as Qt's bridge gives it: the root for the
// application, NullPath for no object or one that is gone.
inline QString pathOf(QAccessibleInterface* iface)
{
    if (!iface || !iface->isValid())
        return QString(NullPath);
    if (iface->role() == QAccessible::Application)
        return QString(RootPath);
    return QString(ObjectsPath) + QLatin1Char('/') + QString::number(QAccessible::uniqueId(iface));
}

// The object at `path`, where it is one of Qt's bridge's but the root.
inline QAccessibleInterface* interfaceAt(const QString& path)
{
    if (!path.startsWith(QString(ObjectsPath) + QLatin1Char('/')) || path == RootPath)
        return nullptr;
    bool ok = false;
    const uint id = path.mid(ObjectsPath.size() + 1).toUInt(&ok);
    return ok ? QAccessible::accessibleInterface(id) : nullptr;
}

}  // namespace forms::qt::accessibility::atspi
