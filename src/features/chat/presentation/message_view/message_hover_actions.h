#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class AppLocalizations;

/// What the host lets a message do. An absent action hides its control.
struct BubbleActions {
    std::function<void()> onTick;
    std::function<void(QPoint)> onShowReactors;
    std::function<void(QString)> onReact;
    std::function<void()> onReplyTap;
    std::function<void()> onReply;
    std::function<void(QPoint)> onPickReaction;
    std::function<void()> onComment;
    std::function<void()> onTranslate;
    std::function<void()> onToggleTranslation;
    std::function<void()> onChangeTranslationLanguage;
    std::function<void()> onEdit;
    std::function<void()> onEditHistory;
    std::function<void()> onExportMarkdown;
    std::function<void()> onForward;
    std::function<void()> onPin;
    std::function<void()> onSelect;
    std::function<void()> onShareInfo;
    std::function<void()> onDelete;
    std::function<void()> onRetry;
    std::function<void()> onOpenComments;
    std::function<void(QPoint)> onBuzz;
    std::function<void()> onSeeMore;
    /// Puts the message into the room's set of expanded messages (true) or
    /// takes it out; without it the bubble keeps the state itself.
    std::function<void(bool)> onSetExpanded;
    std::function<void()> onCancelEdit;
    std::function<void(QString)> onSubmitEdit;
    /// Window point and size of the box.
    std::function<void(QPoint, QSize)> onLongPress;
    std::function<void(QString)> onOpenLink;
    std::function<void(QString)> onOpenProfile;
    std::function<void()> onToggleSelection;
    std::function<void()> onCopy;

    bool showReplyAction = false;
    bool showForwardAction = false;
    bool showEditAction = false;
    bool showEditHistoryAction = false;
    bool showExportMarkdownAction = false;
    bool showDeleteAction = false;
    bool showShareInfoAction = false;
    bool showPinAction = false;
};

enum class HoverButton : quint8 { Emoji, Comment, Translate, Reply, More };
enum class MessageMenuEntry : quint8 {
    Buzz,
    Forward,
    Pin,
    ShareInformation,
    Edit,
    Select,
    EditHistory,
    ExportMarkdown,
    Delete,
};

/// The menu's entries in their order, each shown only when its condition holds.
[[nodiscard]] QList<MessageMenuEntry> messageMenuEntries(const BubbleActions &actions);
/// The round buttons of the hover row, in order.
[[nodiscard]] QList<HoverButton> hoverButtons(const BubbleActions &actions, bool isMe);
[[nodiscard]] QString messageMenuLabel(MessageMenuEntry entry, bool isPinned,
                                       const AppLocalizations &texts);
[[nodiscard]] QString messageMenuIcon(MessageMenuEntry entry);

inline constexpr int kMessageMenuWidth = 210;
/// The menu's top-left in window coordinates for a "more" button whose
/// top-left is `moreTopLeft`: beside the button on the bubble's outer side,
/// kept 8 inside the window, opening upwards when it would pass the bottom.
[[nodiscard]] QPoint messageMenuPosition(QPoint moreTopLeft, QSize window, bool isMe,
                                         int entryCount);

/// The row of round hover buttons beside a bubble, or the discard and retry
/// buttons of an optimistic message. Placed over the hovered row by its host.
class MessageHoverActions final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        BubbleActions actions;
        bool isMe = false;
        bool isPinned = false;
        /// An optimistic message that is sending or failed.
        bool optimisticPending = false;
        bool isSending = false;
    };
    MessageHoverActions(Options options, QWidget *parent = nullptr);
    ~MessageHoverActions() override;

    /// Whether the message menu is open.
    [[nodiscard]] bool isMenuOpen() const;
    /// The open menu panel, for tests.
    [[nodiscard]] QWidget *menuPanel() const { return m_menu; }
    /// Closes the menu and keeps the hover state.
    void closeMenu();
    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    /// An action was used or the user tapped outside the open menu: the
    /// bubble leaves its hover state.
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void toggleMenu();
    void openMenu();
    void dismiss();
    [[nodiscard]] std::optional<QPoint> centreOf(const QWidget *control) const;
    QWidget *button(const QString &icon, std::function<void()> action, int glyph,
                    const QString &objectName, const QString &label, bool failure = false,
                    bool loading = false);

    Options m_o;
    QPointer<QWidget> m_more;
    QPointer<QWidget> m_emoji;
    QPointer<QWidget> m_menu;
};

} // namespace tavrin
