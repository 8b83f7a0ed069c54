#pragma once

#include "core/state/async_value.h"
#include "core/state/future_provider.h"
#include "core/state/subscription.h"
#include "features/chat/domain/conversation.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrin {

class CommonSearchField;
class ProviderContainer;

/// The conversations a message may be forwarded to, fetched anew for each
/// opening of the sheet (released with it).
extern const FutureProvider<QList<ForwardTarget>> chatPageForwardTargetsProvider;

/// The targets shown for `query`: no target without a slug, never the
/// conversation forwarded from, and with a query only names holding it in
/// any letter case (the query is not trimmed); the service's order is kept.
[[nodiscard]] QList<ForwardTarget> filterForwardTargets(const QList<ForwardTarget> &targets,
                                                        const QString &fromSlug,
                                                        const QString &query);

/// Asks where to forward: a title ("Forward to" unless given), a close cross
/// on desktop windows, a search field and the list (spinner, the failure's
/// text, "No results found" or "No other conversations", or one tile per
/// target). A tap on a tile closes the route with its slug.
class ForwardConversationSideSheet final : public QWidget {
    Q_OBJECT
public:
    enum class Body : quint8 { Loading, Error, Empty, List };

    ForwardConversationSideSheet(ProviderContainer &container, QString fromSlug,
                                 std::optional<QString> title = std::nullopt,
                                 QWidget *parent = nullptr);
    ~ForwardConversationSideSheet() override;

    [[nodiscard]] Body body() const { return m_body; }
    /// The slugs of the tiles shown, top to bottom.
    [[nodiscard]] QStringList shownSlugs() const { return m_shownSlugs; }
    /// Closes the route with `slug`.
    void choose(const QString &slug);
    /// Lets the targets go once the sheet has closed (before it is deleted),
    /// so the next opening fetches them again.
    void releaseTargets() { m_targetsSub = Subscription(); }

private:
    void setQuery(const QString &query);
    void render();

    ProviderContainer &m_container;
    QString m_fromSlug;
    QString m_query;
    AsyncValue<QList<ForwardTarget>> m_targets;
    Body m_body = Body::Loading;
    QStringList m_shownSlugs;

    CommonSearchField *m_field = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_errorText = nullptr;
    QLabel *m_emptyText = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_items = nullptr;
    QVBoxLayout *m_itemsLayout = nullptr;

    Subscription m_targetsSub;
};

/// Opens the sheet over `context` (from the right on desktop windows, 35 % of
/// the width; else from the bottom, 85 % of the height); completes with the
/// chosen conversation's slug, or none when closed without a choice.
[[nodiscard]] QCoro::Task<std::optional<QString>>
showForwardConversationSideSheet(ProviderContainer &container, QString fromSlug, QWidget *context,
                                 std::optional<QString> title = std::nullopt);

} // namespace tavrin
