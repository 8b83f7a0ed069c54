#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/subscription.h"
#include "features/memories/domain/core_memory.h"
#include "shared/states/view_binding.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QColor;
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;
class CoreMemoryListNotifier;
class DeltaContent;
class PendingListSideSheet;
class ProviderContainer;
struct TextStyle;

/// A received item's attachments as the conversations show them, made by the
/// composition; none by default (the views then show no attachments).
using CoreMemoryAttachmentsView =
    std::function<QWidget *(ProviderContainer &, const QString &memoryId,
                            const QList<Attachment> &attachments, QWidget *parent)>;
extern const Provider<CoreMemoryAttachmentsView> coreMemoryAttachmentsViewProvider;

/// The attachments section of the memory views: `label` (when not empty)
/// over the attachments; nullptr when the item has none or nothing draws them.
[[nodiscard]] QWidget *coreMemoryAttachmentsSection(ProviderContainer &container,
                                                    const CoreMemory &memory, const QString &label,
                                                    QWidget *parent);

/// A plain-text label of the memory views, named `name`, in `style` and `color`.
[[nodiscard]] QLabel *coreMemoryLabel(const QString &name, const QString &text,
                                      const TextStyle &style, const QColor &color, QWidget *parent);
/// A memory's body read-only, named `name`.
[[nodiscard]] DeltaContent *coreMemoryBody(const CoreMemory &memory, const QString &name,
                                           QWidget *parent);
/// "Announcement", "Memory", or the type as the service wrote it.
[[nodiscard]] QString coreMemoryTypeLabel(const QString &type, const AppLocalizations &l10n);
/// The icon of an item's kind.
[[nodiscard]] QString coreMemoryTypeIcon(const QString &type);
/// Who an item reaches, as one icon: everyone, departments, management,
/// supervisors, or a closed circle for anything narrower.
[[nodiscard]] QString coreMemoryAudienceIcon(const QString &mode, const QStringList &roles);

/// Shows a memory list's service messages once each while `context` lives:
/// a deletion's confirmation, and a failure while items are listed (with
/// none, the list shows the failure in place of its items).
[[nodiscard]] Subscription
announceCoreMemoryListMessages(ProviderContainer &container,
                               const NotifierProvider<CoreMemoryListNotifier> &list,
                               QWidget *context);

/// Asks "Delete memory?" and, confirmed while `context` is shown, deletes
/// the item through `list`; a press while it is being deleted asks nothing.
[[nodiscard]] QCoro::Task<>
confirmCoreMemoryDelete(ProviderContainer &container,
                        const NotifierProvider<CoreMemoryListNotifier> &list,
                        QPointer<QWidget> context, QString id);

/// One memory read-only: its kind, title with audience, when and by whom,
/// the body, and "Edit" for a role that may edit memories.
class CoreMemoryDetailSheet final : public QWidget {
    Q_OBJECT
public:
    CoreMemoryDetailSheet(ProviderContainer &container, CoreMemory memory,
                          std::function<void(CoreMemory)> onEdit, QWidget *parent = nullptr);
    ~CoreMemoryDetailSheet() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CoreMemory m_memory;
    std::function<void(CoreMemory)> m_onEdit;
};

/// The memories and announcements saved as drafts, scheduled ones with
/// their time: reopen one in the editor (the sheet closes first) or delete
/// it, one deletion at a time per item.
class CoreMemoryPendingListSideSheet final : public QWidget {
    Q_OBJECT
public:
    CoreMemoryPendingListSideSheet(ProviderContainer &container,
                                   std::function<void(CoreMemory)> onEdit,
                                   QWidget *parent = nullptr);
    ~CoreMemoryPendingListSideSheet() override;

    [[nodiscard]] PendingListSideSheet *frame() const { return m_frame; }

private:
    void render();
    [[nodiscard]] QWidget *buildItem(int index);

    ProviderContainer &m_container;
    std::function<void(CoreMemory)> m_onEdit;
    PendingListSideSheet *m_frame = nullptr;
    QVBoxLayout *m_layout = nullptr;
    ViewBinding m_binding;
    Subscription m_messages;
};

/// The editor for `existing`, or for a new memory when none.
void openCoreMemoryEditor(ProviderContainer &container, QWidget *context,
                          std::optional<CoreMemory> existing);
/// The detail sheet: 45 % wide from the right on desktop windows, a 92 %
/// high bottom sheet otherwise; its "Edit" opens the editor.
[[nodiscard]] QCoro::Task<> showCoreMemoryDetail(ProviderContainer &container, CoreMemory memory,
                                                 QWidget *context);
/// The pending list: 45 % wide from the right on desktop windows, the full
/// width otherwise; a card's edit opens the editor.
[[nodiscard]] QCoro::Task<> showCoreMemoryPendingList(ProviderContainer &container,
                                                      QWidget *context);

} // namespace tavrin
