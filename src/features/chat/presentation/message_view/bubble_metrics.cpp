/*
 * Turns the theme into the fonts and colours that message rows are laid out and painted with.
 * Fonts are made in one go and kept until the theme's revision, text scale or brightness differs;
 * colours are read afresh on each call. Scheme colours a theme may leave unset are checked for
 * validity first and replaced by a fallback, so that painters needn't test them.
 */
#include "features/chat/presentation/message_view/bubble_metrics.h"

#include "shared/theme/app_colors.h"

#include <optional>

namespace tavrin {

namespace {

BubbleTextStyles bubbleBuildTextStyles(const AppTheme &t)
{
    const TextStyle base = t.text.bodyMedium;
    BubbleTextStyles s;
    s.body = t.font(base.withSize(base.size).withWeight(QFont::Normal));
    s.systemText = t.font(t.text.caption);
    s.caption11 = t.font(t.text.labelSmall.withWeight(QFont::Normal));
    s.label12 = t.font(t.text.labelMedium);
    s.micro10 = t.font(t.text.micro);
    s.label12Semi = t.font(t.text.labelMedium.withWeight(QFont::DemiBold));
    s.caption12 = t.font(t.text.bodySmall);
    s.label13 = t.font(t.text.caption);
    s.title13Semi = t.font(t.text.caption.withSize(13.5).withWeight(QFont::DemiBold));
    s.more13Semi = t.font(t.text.caption.withWeight(QFont::DemiBold));
    s.heading15 = t.font(t.text.titleSmall.withSize(15).withWeight(QFont::DemiBold));
    s.emoji17 = t.font(t.text.titleMedium.withSize(17).withWeight(QFont::Normal));
    s.footer11 = t.font(t.text.labelSmall.withWeight(QFont::Normal));
    return s;
}

} // namespace

BubbleTextStyles bubbleTextStyles(const AppTheme &t)
{
    // Fonts are made once per theme (and text scale): layouts ask for them often.
    struct Memo {
        quint64 revision = 0;
        qreal scale = 0;
        bool dark = false;
        std::optional<BubbleTextStyles> styles;
    };
    // Holds a single set shared by all callers, without a lock. Asking in turn for two different
    // themes rebuilds the fonts each time.
    static Memo memo;
    if (!memo.styles || memo.revision != t.revision() || memo.scale != t.textScaleFactor ||
        memo.dark != t.isDark()) {
        memo = {t.revision(), t.textScaleFactor, t.isDark(), bubbleBuildTextStyles(t)};
    }
    return *memo.styles;
}

BubbleMetrics bubbleMetrics(const AppTheme &)
{
    return BubbleMetrics{};
}

QColor bubbleFill(const AppTheme &t)
{
    return t.colors.tintedSurface;
}

QColor bubbleSelectedFill(const AppTheme &t)
{
    // In the dark theme this goes through the checked helper and so inherits its fallback to the
    // plain surface colour.
    return t.isDark() ? bubbleSurfaceHighest(t) : AppColors::bubbleSelectedLight();
}

QColor bubbleLightAccent(const AppTheme &t)
{
    return t.colors.brand;
}

QColor bubbleMuted(const AppTheme &t)
{
    return t.hintColor;
}

QColor bubbleOnSurfaceVariant(const AppTheme &t)
{
    // A default-made QColor is invalid, which is how an unset role is told apart from black.
    return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
}

QColor bubbleSurfaceContainer(const AppTheme &t)
{
    return t.scheme.surfaceContainer.isValid() ? t.scheme.surfaceContainer : t.scheme.surface;
}

QColor bubbleSurfaceHighest(const AppTheme &t)
{
    return t.scheme.surfaceContainerHighest.isValid() ? t.scheme.surfaceContainerHighest
                                                      : t.scheme.surface;
}

QColor bubbleShadow(const AppTheme &t)
{
    // The 0.12 opacity applies to the black fallback as well.
    return AppColors::withAlpha(t.scheme.shadow.isValid() ? t.scheme.shadow : AppColors::black(),
                                0.12);
}

} // namespace tavrin
