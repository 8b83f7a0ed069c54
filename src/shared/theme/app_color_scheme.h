#pragma once

#include <QColor>

namespace tavrin {

enum class Brightness : quint8 { Light, Dark };

/// The colour roles of one theme. Roles a scheme leaves unset fall back as the
/// scheme itself does (surface containers to surface, tertiary to secondary).
struct AppColorScheme {
    Brightness brightness = Brightness::Light;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;

    bool operator==(const AppColorScheme &) const = default;
};

} // namespace tavrin
