#pragma once

#include "core/state/subscription.h"
#include "features/ai_settings/domain/ai_mention.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonSearchField;
enum class MentionBodyKind : quint8 { loading, failed, empty, noResults, list };
class PaginatedListView;
class ProviderContainer;

/// The company's AI keywords ("AI Mention"), 15 a page as the list scrolls,
/// with a search the service answers and, for those allowed, "Create" and a
/// pencil on every row; a row's arrow opens its details. A first page that
/// failed offers a retry; a failed load is told once as an error toast.
class AiMentionSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit AiMentionSettingsView(ProviderContainer &container, QWidget *parent = nullptr);
    ~AiMentionSettingsView() override;

    [[nodiscard]] PaginatedListView *list() const { return m_list; }
    [[nodiscard]] CommonSearchField *searchField() const { return m_search; }

private:
    void render();
    void renderBody();

    ProviderContainer &m_container;
    QLabel *m_title = nullptr;
    CommonSearchField *m_search = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    PaginatedListView *m_list = nullptr;
    /// What the body shows now, so that a render that changes nothing keeps
    /// the list (and its scroll position) as it is.
    std::optional<MentionBodyKind> m_shownKind;
    QList<AiMention> m_shownItems;
    bool m_shownLoadingMore = false;
    ViewBinding m_binding;
};

} // namespace tavrin
