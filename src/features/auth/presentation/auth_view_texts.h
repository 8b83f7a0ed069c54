#pragma once

#include "l10n/app_localizations.h"

#include <QColor>
#include <QLabel>
#include <QWidget>

namespace tavrin {

/// The catalogue in effect for a sign-in widget (English without a scope).
[[nodiscard]] inline const AppLocalizations &authViewTexts(const QWidget *widget)
{
    const AppLocalizations *l10n = AppLocalizations::of(widget);
    return l10n ? *l10n : AppLocalizations::forLanguageCode(u"en");
}

/// Gives a label the theme colour it is drawn in.
inline void tintAuthLabel(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace tavrin
