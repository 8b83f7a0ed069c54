#pragma once

#include "core/state/subscription.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/chat_side_records.h"
#include "shared/states/view_binding.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QColor;
class QLabel;
class QVBoxLayout;

namespace tavrin {

class ProviderContainer;
class PendingListSideSheet;
struct TextStyle;

/// A plain-text label of the report sheets, named `name`, in `style` and `color`.
[[nodiscard]] QLabel *reportSheetLabel(const QString &name, const QString &text,
                                       const TextStyle &style, const QColor &color,
                                       QWidget *parent);
/// Fills `widget` with the theme's surface (not the platform's window colour).
void reportSheetSurface(QWidget *widget);

/// The earlier versions of one report: for each recorded edit the text the
/// report had before it, who edited and when. Read-only; the edit log is the
/// session's edit-history state of the report.
class ReportEditHistorySideSheet final : public QWidget {
    Q_OBJECT
public:
    enum class Body : quint8 { Loading, Error, Empty, List };

    ReportEditHistorySideSheet(ProviderContainer &container, ChatMessage report,
                               QWidget *parent = nullptr);
    ~ReportEditHistorySideSheet() override;

    [[nodiscard]] Body body() const { return m_body; }

private:
    void render();
    [[nodiscard]] QWidget *buildEntry(const struct EditLogEntry &entry, QWidget *parent) const;

    ProviderContainer &m_container;
    ChatMessage m_report;
    Body m_body = Body::Loading;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    ViewBinding m_binding;
    Subscription m_historySub;
};

/// The report drafts of one conversation saved on the service and not yet
/// sent, scheduled ones with their time: reopen one in the report editor
/// (with "edit_message_draft"; the sheet closes first), delete one (one
/// deletion at a time per draft), page further near the end.
class SubReportPendingListSideSheet final : public QWidget {
    Q_OBJECT
public:
    SubReportPendingListSideSheet(ProviderContainer &container, QString slug,
                                  std::function<void(MessageDraft)> onEdit,
                                  QWidget *parent = nullptr);
    ~SubReportPendingListSideSheet() override;

    [[nodiscard]] PendingListSideSheet *frame() const { return m_frame; }

private:
    void render();
    [[nodiscard]] QWidget *buildItem(int index);
    [[nodiscard]] static QCoro::Task<> confirmDelete(QPointer<SubReportPendingListSideSheet> self,
                                                     QString draftId);

    ProviderContainer &m_container;
    QString m_slug;
    std::function<void(MessageDraft)> m_onEdit;
    PendingListSideSheet *m_frame = nullptr;
    QVBoxLayout *m_layout = nullptr;
    ViewBinding m_binding;
    Subscription m_listSub;
};

/// The edit history: 35 % wide from the right on desktop windows, a 92 %
/// high bottom sheet otherwise.
[[nodiscard]] QCoro::Task<> showReportEditHistory(ProviderContainer &container, ChatMessage report,
                                                  QWidget *context);
/// The pending drafts: 45 % wide from the right on desktop windows, the full width otherwise.
[[nodiscard]] QCoro::Task<> showSubReportPendingList(ProviderContainer &container, QString slug,
                                                     QWidget *context,
                                                     std::function<void(MessageDraft)> onEdit);

} // namespace tavrin
