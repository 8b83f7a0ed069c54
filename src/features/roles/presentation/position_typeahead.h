#pragma once

#include "core/state/subscription.h"
#include "features/roles/domain/role_option.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class CommonTypeAhead;
class ProviderContainer;

/// Picks one of the company's positions (role options): a type-ahead over
/// them, each row its name and system type. A pick fills the field with the
/// name and reports the id; while a pick stands a clear button replaces the
/// chevron. Editing the text away from the picked name clears the pick (and
/// tells the caller), so the field and the caller's choice always agree.
class PositionTypeahead final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void(const QString &id)> onSelected;
        std::function<void()> onCleared;
        /// The name a caller filled in before; it counts as a pick.
        QString initialText;
        bool showLabel = false;
        std::optional<qreal> height;
    };

    static constexpr int kListMaxHeight = 260;

    PositionTypeahead(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~PositionTypeahead() override;

    [[nodiscard]] const std::optional<QString> &selectedName() const { return m_selectedName; }
    [[nodiscard]] QString text() const;
    [[nodiscard]] CommonTypeAhead *typeAhead() const { return m_typeAhead; }
    /// The options whose lower-cased name contains the lower-cased query, in order.
    [[nodiscard]] static QList<RoleOption> matching(const QList<RoleOption> &options,
                                                    const QString &query);
    /// The system type's name under an option's name; "-" for none or a
    /// type outside the seven.
    [[nodiscard]] static QString systemTypeLine(const std::optional<QString> &systemType);

private:
    void onTextChanged(const QString &text);
    void clearPick();
    void updateClear();

    ProviderContainer &m_container;
    Options m_options;
    std::optional<QString> m_selectedName;
    CommonTypeAhead *m_typeAhead;
    Subscription m_keepOptions;
};

} // namespace tavrin
