#pragma once

#include "core/state/override.h"

#include <QString>

#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class AreaRegistry;
class ProviderContainer;

/// Lets the user choose a language, then translates `sourceText` (sending
/// `requestText` when given) under `key` in the session's translations. A
/// failure is told once as an error toast and the picker stays open.
void chooseLanguageAndTranslate(QWidget *context, ProviderContainer &container, QString key,
                                QString sourceText,
                                std::optional<QString> requestText = std::nullopt);

/// The AI keyword and translation area's rows: its cache cleaner (the cached
/// keywords and their sync cursors).
void addKeywordRows(AreaRegistry &rows);
/// Its session overrides on `baseUrl` (DEFAULT_URL): the keyword and
/// translation repositories, and the conversation page's translations.
[[nodiscard]] std::vector<Override> keywordOverrides(QString baseUrl);

} // namespace tavrin
