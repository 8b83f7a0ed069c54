#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringView>

namespace tavrin {

/// Developer log lines read "[Component] text". They go through Qt's logging
/// categories (enable them with QT_LOGGING_RULES) and are never shown to users.
void devLog(const QLoggingCategory &category, QStringView component, const QString &text);
void devWarn(const QLoggingCategory &category, QStringView component, const QString &text);

/// The line devLog writes, without the category: "[Component] text".
QString devLogLine(QStringView component, const QString &text);

/// Installs the program's message format: "<level> <category>: <message>" on stderr.
void installDevLogHandler();

} // namespace tavrin
