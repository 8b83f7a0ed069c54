#pragma once

#include "l10n/app_localizations.h"

#include <QList>
#include <QString>

#include <functional>

namespace tavrin {

/// One accessor of the catalogue called with sample arguments: the catalogue's
/// own tests read every text through these (one per key, one per plural
/// branch).
struct CatalogueSample {
    QString label;
    std::function<QString(const AppLocalizations &)> render;
};

/// Every key of the catalogue, generated with it.
[[nodiscard]] QList<CatalogueSample> catalogueSamples();

} // namespace tavrin
