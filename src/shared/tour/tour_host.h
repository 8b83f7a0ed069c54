#pragma once

#include "core/state/provider.h"
#include "shared/tour/tour_ids.h"

#include <QHash>
#include <QString>
#include <QWidget>

namespace tavrin {

class AppLocalizations;

/// The step keys of a scope, kept for the life of the session container.
inline const Provider<QHash<QString, TourStepKey>>::family<QString> tourKeysProvider{
    [](Ref &, const QString &scope) { return tourKeysFor(scope); }};

/// Marks its child as the home of a tour scope. No tour is ever started, so
/// it publishes no scope and its child is shown as it is.
class TourHost final : public QWidget {
    Q_OBJECT
public:
    TourHost(QString scope, QWidget *child, QWidget *parent = nullptr);
    ~TourHost() override;

    [[nodiscard]] const QString &scope() const { return m_scope; }
    /// True when the nearest scope published above `context` is `scope`;
    /// false when none is published (always, in this system).
    [[nodiscard]] static bool hostsScope(const QWidget *context, const QString &scope);

private:
    QString m_scope;
};

/// A control as a step of the tour. While the scope is not being toured (in
/// this system: always) it is the control itself, unchanged: no overlay and
/// no extra focus stop.
class AppShowcase final {
public:
    AppShowcase() = delete;

    /// `control`, or the control wrapped as the step; returned unchanged when
    /// the step has no text or no key in the scope's map, or the scope is not
    /// hosted above `control`.
    [[nodiscard]] static QWidget *wrap(QWidget *control, const QString &scope,
                                       const QString &stepId, const AppLocalizations &l10n,
                                       const QHash<QString, TourStepKey> &keys);
};

} // namespace tavrin
