#pragma once

// Readable failure messages for Qt values in GoogleTest assertions. Included in
// every test translation unit by the build (see tavrin_add_test).

// Guarded by a macro too: the tests' precompiled header holds this file, and
// one restored from another folder's compiler cache holds that folder's copy,
// which #pragma once does not take for this one.
#ifndef TAVRIN_TESTS_SUPPORT_QT_PRINTERS_H
#define TAVRIN_TESTS_SUPPORT_QT_PRINTERS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QByteArray &value, std::ostream *os)
{
    *os << "QByteArray(\"" << value.toStdString() << "\")";
}

inline void PrintTo(const QStringList &value, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < value.size(); ++i)
        *os << (i ? ", " : "") << '"' << value.at(i).toStdString() << '"';
    *os << ']';
}

#endif
