// Tested by tests/core/util/qttext_test.cpp
#pragma once

#include <QString>

#include <string>
#include <string_view>

// The crossing between the logic's UTF-8 texts and the widgets' QString, written
// once so that every widget converts the same way.
inline QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s) { return s.toUtf8().toStdString(); }
