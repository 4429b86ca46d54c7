/*
 * Gives GoogleTest a PrintTo overload for several Qt types, found by argument-dependent lookup
 * because the overloads share the global namespace with those types.
 */
#pragma once

// Readable GoogleTest output for the Qt value types (otherwise shown as
// bytes). Header-only.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}

// Hex keeps unprintable bytes visible: the two bytes of "AB" print as QByteArray(41 42).
inline void PrintTo(const QByteArray &value, std::ostream *os)
{
    *os << "QByteArray(" << value.toHex(' ').toStdString() << ')';
}

inline void PrintTo(const QDate &value, std::ostream *os)
{
    *os << value.toString(Qt::ISODate).toStdString();
}

inline void PrintTo(const QTime &value, std::ostream *os)
{
    *os << value.toString(Qt::ISODateWithMs).toStdString();
}

inline void PrintTo(const QDateTime &value, std::ostream *os)
{
    *os << value.toString(Qt::ISODateWithMs).toStdString();
}

inline void PrintTo(const QVariant &value, std::ostream *os)
{
    // An invalid variant's metatype has a null name, which must not reach the stream. A QVariant
    // holding 42 prints as int(42).
    if (!value.isValid()) {
        *os << "QVariant()";
        return;
    }
    *os << value.metaType().name() << '(' << value.toString().toStdString() << ')';
}
