// SPDX-License-Identifier: MIT
// Fixture bytes and expected texts written as literals, NULs included.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace support {

template <std::size_t N>
QByteArray bytes(const char (&s)[N])
{
    return QByteArray(s, static_cast<qsizetype>(N - 1));
}

template <std::size_t N>
QString str(const char16_t (&s)[N])
{
    return QString::fromUtf16(s, static_cast<qsizetype>(N - 1));
}

inline QString qs(const std::u16string& s)
{
    return QString::fromStdU16String(s);
}

inline QString qs(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace support
