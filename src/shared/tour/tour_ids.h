#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

class AppLocalizations;

/// The scopes of the guided tour and their steps, in order.
class TourIds final {
public:
    TourIds() = delete;

    static const QString kMainNav;
    static const QString kCreateConversation;
    static const QString kBusinessInfra;

    /// The steps of a scope; empty for an unknown scope.
    [[nodiscard]] static QStringList stepsOf(const QString &scope);
};

/// The title and explanation of one step.
struct TourStepText {
    QString title;
    QString body;
    bool operator==(const TourStepText &) const = default;
};

/// The texts of the tour's steps, in the catalogue's language.
class TourCopy final {
public:
    TourCopy() = delete;

    /// None for an unknown step.
    [[nodiscard]] static std::optional<TourStepText> forStep(const AppLocalizations &l10n,
                                                             const QString &stepId);
};

/// The key of one step: what a highlight would point at.
struct TourStepKey {
    QString debugLabel; ///< "tour_" + scope + "_" + step
    bool operator==(const TourStepKey &) const = default;
};

/// A scope's step keys by step id; empty for an unknown scope.
[[nodiscard]] QHash<QString, TourStepKey> tourKeysFor(const QString &scope);

} // namespace tavrin
