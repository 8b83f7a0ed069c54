/*
 * Keeps one AppTheme as the current theme and replaces it as a whole. The setters store what is
 * wanted (mode, text scale, motion, desktop preference) and build the next theme; publish then
 * stamps it, stores it, updates the application palette and emits themeChanged, in that order.
 * target() computes the theme these settings lead to, while m_current may still hold half-faded
 * colours. theme() gives a reference to m_current, so its contents change under a caller who keeps
 * it.
 */
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QToolTip>
#include <QVariantAnimation>

namespace tavrin {

namespace {

// Lightness runs from 0 to 255, so a Window colour of 50 counts as dark and one of 128 as light.
bool platformPrefersDark()
{
    // Qt 6.4 has no colour-scheme hint: judge the platform palette.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

// The roles the style draws with on its own: focus frames and selections
// (Highlight) and the toolkit's tooltips. Window and text roles stay the
// platform's, which tells the system theme apart.
QPalette themedApplicationPalette(QPalette palette, const AppTheme &t)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, t.brandAccent());
        palette.setColor(group, QPalette::HighlightedText, t.scheme.onPrimary);
        palette.setColor(group, QPalette::ToolTipBase, t.scheme.surface);
        palette.setColor(group, QPalette::ToolTipText, t.scheme.onSurface);
    }
    return palette;
}

} // namespace

ThemeController::ThemeController(QObject *parent)
    : QObject(parent)
    , m_current(AppTheme::lightTheme())
{
    m_current.m_revision = m_nextRevision++;
    applyToApplication();
}

void ThemeController::applyToApplication()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // The goal of a cross-fade, not each of its steps: a palette change
    // reaches every widget.
    const AppTheme goal = target();
    const QPalette palette = themedApplicationPalette(QApplication::palette(), goal);
    // During a fade each step comes through here with the same goal, so the comparison spares the
    // widgets a palette change per frame.
    if (palette != QApplication::palette())
        QApplication::setPalette(palette);
    const QPalette tipPalette = themedApplicationPalette(QToolTip::palette(), goal);
    if (tipPalette != QToolTip::palette())
        QToolTip::setPalette(tipPalette);
    const QFont tipFont = goal.font(goal.text.bodySmall);
    if (tipFont != QToolTip::font())
        QToolTip::setFont(tipFont);
}

ThemeController::~ThemeController() = default;

AppTheme ThemeController::target() const
{
    const bool dark =
        m_mode == ThemeMode::Dark ||
        (m_mode == ThemeMode::System && m_systemPrefersDark.value_or(platformPrefersDark()));
    AppTheme t = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
    t.textScaleFactor = m_textScale;
    t.motion.enabled = m_motionEnabled;
    return t;
}

void ThemeController::publish(AppTheme next)
{
    next.m_revision = m_nextRevision++;
    m_current = std::move(next);
    applyToApplication();
    emit themeChanged();
}

void ThemeController::setMode(ThemeMode mode)
{
    m_mode = mode;
    AppTheme next = target();
    // Light to System on a light desktop ends here: the mode is stored and nothing is published.
    // Since the scheme switches before the colours, a repeated call during a fade also ends here
    // and lets it run on.
    if (next.scheme == m_current.scheme) {
        return;
    }
    // Deleting a running fade stops its steps; m_current.colors keeps the blend reached so far,
    // and the next fade starts from it.
    delete m_fade;
    m_fade = nullptr;
    const int duration = next.motion.ms(next.motion.themeChange);
    if (duration <= 0) {
        publish(std::move(next));
        return;
    }
    // The scheme switches at once; the semantic colours cross-fade.
    const AppSemanticColors from = m_current.colors;
    const AppSemanticColors to = next.colors;
    next.colors = from;
    publish(std::move(next));
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(duration);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this, from, to](const QVariant &v) {
        // Starting from m_current, not from a copy made when the fade began, keeps a text scale
        // set during the fade.
        AppTheme step = m_current;
        step.colors = from.lerp(to, v.toDouble());
        publish(std::move(step));
    });
    m_fade->start();
}

void ThemeController::setTextScale(qreal factor)
{
    if (qFuzzyCompare(factor, m_textScale))
        return;
    // Kept in the member as well as in the published theme, because target() builds the next
    // mode's theme from the member.
    m_textScale = factor;
    AppTheme next = m_current;
    next.textScaleFactor = factor;
    publish(std::move(next));
}

void ThemeController::setSystemPrefersDark(std::optional<bool> dark)
{
    if (dark == m_systemPrefersDark)
        return;
    m_systemPrefersDark = dark;
    // In the other modes the value just waits until System is chosen.
    if (m_mode == ThemeMode::System)
        setMode(m_mode);
}

void ThemeController::setMotionEnabled(bool enabled)
{
    if (enabled == m_motionEnabled)
        return;
    m_motionEnabled = enabled;
    AppTheme next = m_current;
    next.motion.enabled = enabled;
    publish(std::move(next));
}

void ThemeController::bind(QObject *receiver, std::function<void(const AppTheme &)> apply)
{
    apply(m_current);
    connect(this, &ThemeController::themeChanged, receiver,
            [this, apply = std::move(apply)] { apply(m_current); });
}

ThemeController &themeController()
{
    // The pointer goes null when the application object deletes the controller, and a later call
    // then makes a new one.
    static QPointer<ThemeController> instance;
    if (!instance)
        instance = new ThemeController(QCoreApplication::instance());
    return *instance;
}

const AppTheme &theme()
{
    return themeController().current();
}

} // namespace tavrin

#include "moc_theme_controller.cpp"
