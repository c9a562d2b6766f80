// Fixture bytes and expected texts written as literals, NULs included.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>

namespace {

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

}  // namespace
