#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QVariantAnimation>

namespace tavrin {

namespace {

bool platformPrefersDark()
{
    // Qt 6.4 has no colour-scheme hint: judge the platform palette.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace

ThemeController::ThemeController(QObject *parent)
    : QObject(parent)
    , m_current(AppTheme::lightTheme())
{
    m_current.m_revision = m_nextRevision++;
}

ThemeController::~ThemeController() = default;

AppTheme ThemeController::target() const
{
    const bool dark =
        m_mode == ThemeMode::Dark || (m_mode == ThemeMode::System && platformPrefersDark());
    AppTheme t = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
    t.textScaleFactor = m_textScale;
    t.motion.enabled = m_motionEnabled;
    return t;
}

void ThemeController::publish(AppTheme next)
{
    next.m_revision = m_nextRevision++;
    m_current = std::move(next);
    emit themeChanged();
}

void ThemeController::setMode(ThemeMode mode)
{
    m_mode = mode;
    AppTheme next = target();
    if (next.scheme == m_current.scheme) {
        return;
    }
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
    m_textScale = factor;
    AppTheme next = m_current;
    next.textScaleFactor = factor;
    publish(std::move(next));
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
