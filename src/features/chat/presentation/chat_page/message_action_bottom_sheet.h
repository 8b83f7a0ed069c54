#pragma once

#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QList>

#include <QCoroTask>

#include <functional>
#include <vector>

class QLabel;

namespace tavrin {

class AppLocalizations;
class AppLocalizationsTexts;
class LocalizationScope;
struct ActionMenuRow;

/// What one message's action sheet offers: each row shows exactly when its
/// action is given.
struct MessageSheetActions {
    /// The screen point the emoji picker opens at (the pressed bubble's top centre).
    QPoint anchor;
    /// Labels the pin row "Unpin".
    bool isPinned = false;
    std::function<void(QString emoji)> onQuickReact;
    std::function<void()> onRetry;
    std::function<void(QPoint anchor)> onEmojiPickerTap;
    /// Lists who reacted with what (the message has reactions).
    std::function<void()> onShowReactors;
    std::function<void()> onReply;
    std::function<void()> onBuzz;
    std::function<void()> onComment;
    std::function<void()> onForward;
    std::function<void()> onPin;
    std::function<void()> onShareInfo;
    std::function<void()> onTranslate;
    std::function<void()> onViewDetail;
    std::function<void()> onEdit;
    std::function<void()> onSelect;
    std::function<void()> onEditHistory;
    std::function<void()> onCopy;
    std::function<void()> onExportMarkdown;
    std::function<void()> onDelete;
};

/// The quick reactions of the sheet's strip, in order.
[[nodiscard]] QStringList messageSheetQuickReactions();

/// The rows of the same actions for the desktop's menu card, in the sheet's
/// order and with its icons and labels ("actionReply", "actionDelete"...).
[[nodiscard]] QList<ActionMenuRow> messageActionMenuRows(const MessageSheetActions &actions,
                                                         const AppLocalizations &l10n);

/// The panel of a message's actions: the quick-reaction strip (when given),
/// then the rows in a fixed order whatever order they were given in (Retry
/// first, Delete last, in the error colour). A tap closes the sheet first,
/// then runs its action.
class MessageActionBottomSheet final : public QWidget {
    Q_OBJECT
public:
    explicit MessageActionBottomSheet(MessageSheetActions actions, QWidget *parent = nullptr);
    ~MessageActionBottomSheet() override;

    /// The object names of the rows shown, top to bottom.
    [[nodiscard]] QStringList rowNames() const { return m_rowNames; }

protected:
    bool event(QEvent *event) override;

private:
    struct SheetLabel {
        QWidget *tile;
        QLabel *text;
        QString (AppLocalizationsTexts::*label)() const;
    };

    void run(std::function<void()> action);
    void retranslate();

    MessageSheetActions m_actions;
    QStringList m_rowNames;
    std::vector<SheetLabel> m_labels;
    QPointer<LocalizationScope> m_scope;
    QMetaObject::Connection m_scopeChange;
};

/// Opens the sheet from the bottom of `context`'s window; completes when it closes.
[[nodiscard]] QCoro::Task<> showMessageActionBottomSheet(QWidget *context,
                                                         MessageSheetActions actions);

} // namespace tavrin
