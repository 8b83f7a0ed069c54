#pragma once

#include "shared/theme/app_theme.h"

#include <QObject>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

enum class ThemeMode : quint8 { Light, Dark, System };

/// Holds the theme in effect for the process and tells widgets when it
/// changes. A change of brightness cross-fades the semantic colours over the
/// theme-change duration. UI thread only.
class ThemeController final : public QObject {
    Q_OBJECT
public:
    explicit ThemeController(QObject *parent = nullptr);
    ~ThemeController() override;

    [[nodiscard]] const AppTheme &current() const { return m_current; }
    [[nodiscard]] ThemeMode mode() const { return m_mode; }
    [[nodiscard]] quint64 revision() const { return m_current.revision(); }

    void setMode(ThemeMode mode);
    /// The app-wide text scale (the font-size setting), 1 = as designed.
    void setTextScale(qreal factor);
    /// What the desktop says of its colour scheme (none: it says nothing, and
    /// the platform palette is judged); the system mode follows it live.
    void setSystemPrefersDark(std::optional<bool> dark);
    /// Tests switch motion off so that every transition ends at once.
    void setMotionEnabled(bool enabled);

    /// Runs `apply` now and after every change while `receiver` lives.
    void bind(QObject *receiver, std::function<void(const AppTheme &)> apply);

signals:
    void themeChanged();

private:
    [[nodiscard]] AppTheme target() const;
    void publish(AppTheme next);
    void applyToApplication();

    ThemeMode m_mode = ThemeMode::Light;
    qreal m_textScale = 1.0;
    std::optional<bool> m_systemPrefersDark;
    bool m_motionEnabled = true;
    AppTheme m_current;
    quint64 m_nextRevision = 1;
    QVariantAnimation *m_fade = nullptr;
};

/// The process's theme controller (created on first use, owned by the
/// application object when there is one).
[[nodiscard]] ThemeController &themeController();
/// The theme in effect.
[[nodiscard]] const AppTheme &theme();

} // namespace tavrin
