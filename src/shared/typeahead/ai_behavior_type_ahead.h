#pragma once

#include "core/state/subscription.h"
#include "shared/typeahead/ai_behavior_option.h"

#include "core/types/result.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

#include <QCoroTask>

namespace tavrin {

class CommonTypeAhead;
class ProviderContainer;

/// Picks one of the company's AI behaviours ("Choose AI Behavior"): every
/// behaviour whose name contains the typed text (case aside, spaces kept).
/// A choice fills the field with the name and reports the id; the clear
/// button shows only while a choice stands, and typing into the chosen name
/// drops the choice.
class AiBehaviorTypeAhead final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void(const QString &id)> onSelected;
        /// The caller's reaction to the clear button (it usually empties the text).
        std::function<void()> onCleared;
        /// The name shown at first (a behaviour chosen before).
        QString initialText;
    };

    AiBehaviorTypeAhead(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~AiBehaviorTypeAhead() override;

    [[nodiscard]] const std::optional<QString> &selectedName() const { return m_selectedName; }
    [[nodiscard]] QString text() const;
    void setText(const QString &text);
    [[nodiscard]] CommonTypeAhead *typeAhead() const { return m_typeAhead; }

    /// The options whose lower-cased name contains the lower-cased query, in order.
    [[nodiscard]] static QList<AiBehaviorOption> matching(const QList<AiBehaviorOption> &options,
                                                          const QString &query);

private:
    /// The options matching `query`, once the list is there.
    [[nodiscard]] static QCoro::Task<Result<std::optional<QList<QVariant>>>>
    aiBehaviorSuggestions(ProviderContainer *container, QString query);
    void onTextChanged(const QString &text);
    void updateClear();

    ProviderContainer &m_container;
    Options m_options;
    std::optional<QString> m_selectedName;
    CommonTypeAhead *m_typeAhead;
    Subscription m_keepOptions;
};

} // namespace tavrin
