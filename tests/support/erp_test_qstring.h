// Readable QString values in test failure messages (gtest finds PrintTo beside the type).
#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
