/*
 * Turns a set of optional message callbacks into a list of actions, either as rows for a menu or
 * as a sheet of tappable tiles. A fixed table gives each row its name, label and icon, and
 * actionsInRowOrder lines the callbacks up with it by position, so table and list must change
 * together. A tap in the sheet goes through run(), which closes the route and queues the callback
 * for a later turn of the event loop. Labels are stored as member pointers, which lets the sheet
 * look its texts up again when the language changes.
 */
#include "features/chat/presentation/chat_page/message_action_bottom_sheet.h"

#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/chat_page/chat_side_sheet_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_svg.h"
#include "shared/menus/action_menu_card.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using MessageSheetLabel = QString (AppLocalizationsTexts::*)() const;

// The name serves as the tile's object name and as the source of the menu row's name. The label is
// a pointer to a catalogue method, so no translated text is fixed in the table.
struct MessageSheetRow {
    const char16_t *name;
    MessageSheetLabel label;
    const char16_t *icon;
};

// The fixed order of the rows. The labels are the catalogue's, shared with the
// bubble's own menu where the entry is the same.
const MessageSheetRow kMessageSheetRows[] = {
    {u"sheetRetry", &AppLocalizationsTexts::uiKitRetry, u"assets/svgs/refresh_icon.svg"},
    {u"sheetReact", &AppLocalizationsTexts::chatPageSheetReact,
     u"assets/svgs/laughing_emoji_icon.svg"},
    {u"sheetReactors", &AppLocalizationsTexts::chatPageShowWhoReacted,
     u"assets/svgs/member_list_icon.svg"},
    {u"sheetReply", &AppLocalizationsTexts::reply, u"assets/svgs/reply_icon.svg"},
    {u"sheetBuzz", &AppLocalizationsTexts::messageViewBuzz, u"assets/svgs/buzz_menu_icon.svg"},
    {u"sheetComment", &AppLocalizationsTexts::chatPageSheetComment,
     u"assets/svgs/comment_line_icon.svg"},
    {u"sheetForward", &AppLocalizationsTexts::messageViewForward, u"assets/svgs/forward_icon.svg"},
    {u"sheetPin", &AppLocalizationsTexts::messageViewPin, u"assets/svgs/pin_action_icon.svg"},
    {u"sheetShareInfo", &AppLocalizationsTexts::messageViewShareInformation,
     u"assets/svgs/share_information.svg"},
    {u"sheetTranslate", &AppLocalizationsTexts::chatPageSheetTranslate,
     u"assets/svgs/translate_icon.svg"},
    {u"sheetViewDetail", &AppLocalizationsTexts::chatPageSheetViewDetail,
     u"assets/svgs/search.svg"},
    {u"sheetEdit", &AppLocalizationsTexts::messageViewEdit, u"assets/svgs/edit.svg"},
    {u"sheetSelect", &AppLocalizationsTexts::messageViewSelect,
     u"assets/svgs/check_circle_icon.svg"},
    {u"sheetEditHistory", &AppLocalizationsTexts::messageViewEditHistory,
     u"assets/svgs/edit_history_icon.svg"},
    {u"sheetCopy", &AppLocalizationsTexts::messageViewCopy, u"assets/svgs/copy_icon.svg"},
    {u"sheetExportMarkdown", &AppLocalizationsTexts::messageViewExportMarkdown,
     u"assets/svgs/file_download_icon.svg"},
    {u"sheetDelete", &AppLocalizationsTexts::messageViewDelete, u"assets/svgs/trash_icon.svg"},
};

// This is the zero-based position of the pin entry in the table above; adding or removing a row
// before it shifts the number.
constexpr int kMessageSheetPinRow = 7;
// The count sizes the array of actions. Too many entries there fail to compile, but a forgotten
// one compiles and leaves the last slot empty, with the later actions moved up a row.
constexpr int kMessageSheetRowCount = int(std::size(kMessageSheetRows));

// The given actions in the rows' order; an empty one hides its row.
std::array<std::function<void()>, kMessageSheetRowCount>
actionsInRowOrder(const MessageSheetActions &a)
{
    // The emoji picker's callback needs the anchor, so it is wrapped in a function without
    // arguments. The wrapper is made only when a callback is given; otherwise a non-empty function
    // would show a row that has nothing to call.
    return {a.onRetry,
            a.onEmojiPickerTap
                ? std::function<void()>([pick = a.onEmojiPickerTap, at = a.anchor] { pick(at); })
                : std::function<void()>(),
            a.onShowReactors,
            a.onReply,
            a.onBuzz,
            a.onComment,
            a.onForward,
            a.onPin,
            a.onShareInfo,
            a.onTranslate,
            a.onViewDetail,
            a.onEdit,
            a.onSelect,
            a.onEditHistory,
            a.onCopy,
            a.onExportMarkdown,
            a.onDelete};
}

// Pinning is the one row whose label depends on state; the others come straight from the table.
MessageSheetLabel rowLabel(int row, bool isPinned)
{
    return row == kMessageSheetPinRow && isPinned ? &AppLocalizationsTexts::messageViewUnpin
                                                  : kMessageSheetRows[row].label;
}

} // namespace

QList<ActionMenuRow> messageActionMenuRows(const MessageSheetActions &actions,
                                           const AppLocalizations &l10n)
{
    QList<ActionMenuRow> rows;
    const auto given = actionsInRowOrder(actions);
    for (int i = 0; i < kMessageSheetRowCount; ++i) {
        if (!given[i])
            continue;
        // mid(5) drops the leading "sheet", so "sheetReply" becomes "actionReply".
        const QString sheetName = QString::fromUtf16(kMessageSheetRows[i].name);
        // The final flag is true for the table's last row alone, the same position the sheet
        // treats as destructive.
        rows.append(ActionMenuRow{
            u"action"_s + sheetName.mid(5), QString::fromUtf16(kMessageSheetRows[i].icon),
            (l10n.*rowLabel(i, actions.isPinned))(), given[i], i == kMessageSheetRowCount - 1});
    }
    return rows;
}

QStringList messageSheetQuickReactions()
{
    // The order here is the order of the cells in the strip, and each string is also the exact
    // value passed to the reaction callback.
    return {u"🙏"_s, u"❤️"_s, u"📌"_s, u"👍"_s, u"😮"_s, u"😢"_s};
}

MessageActionBottomSheet::MessageActionBottomSheet(MessageSheetActions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(u"messageActionSheet"_s);
    const AppTheme &t = theme();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, t.scheme.surface);
    setPalette(palette);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(t.spacing.sm, t.spacing.sm, t.spacing.sm, t.spacing.lg);
    column->setSpacing(0);

    // Without a reaction callback, the strip and the divider below it are both left out.
    if (m_actions.onQuickReact) {
        auto *strip = new QWidget(this);
        strip->setObjectName(u"sheetQuickReactions"_s);
        auto *cells = new QHBoxLayout(strip);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(0);
        for (const QString &emoji : messageSheetQuickReactions()) {
            auto *cell = new ChatSheetTapCard(
                [this, emoji] {
                    // The callback is copied out of the sheet because it runs after the route is
                    // popped, when the sheet may no longer exist. The inner function therefore
                    // does not capture the sheet.
                    const std::function<void(QString)> react = m_actions.onQuickReact;
                    run([react, emoji] { react(emoji); });
                },
                strip);
            cell->setObjectName(u"sheetQuickReact:"_s + emoji);
            cell->setFixedHeight(chatMetrics(theme()).quickReactCell);
            cell->setAccessibleName(emoji);
            auto *cellLayout = new QHBoxLayout(cell);
            cellLayout->setContentsMargins(0, 0, 0, 0);
            QLabel *label = chatSheetLabel(cell, QString());
            label->setText(emoji);
            label->setAlignment(Qt::AlignCenter);
            label->setFont(t.font(t.text.headlineSmall));
            cellLayout->addWidget(label);
            // Equal stretch factors share the strip's width evenly among the cells.
            cells->addWidget(cell, 1);
        }
        column->addWidget(strip);
        column->addWidget(new CommonDivider(std::nullopt, this));
    }

    const auto given = actionsInRowOrder(m_actions);
    const int lastRow = int(std::size(kMessageSheetRows)) - 1;
    for (int i = 0; i <= lastRow; ++i) {
        if (!given[i])
            continue;
        const MessageSheetRow &row = kMessageSheetRows[i];
        const bool destructive = i == lastRow;
        const MessageSheetLabel label = rowLabel(i, m_actions.isPinned);
        // The divider goes in front of every shown row but the first, so three visible rows get
        // two dividers however many hidden ones lie between them.
        if (!m_rowNames.isEmpty())
            column->addWidget(new CommonDivider(std::nullopt, this));
        const std::function<void()> action = given[i];
        auto *tile = new ChatSheetTapCard([this, action] { run(action); }, this);
        tile->setObjectName(QString::fromUtf16(row.name));
        auto *line = new QHBoxLayout(tile);
        line->setContentsMargins(SpacingTokens::all(t.spacing.md));
        line->setSpacing(t.spacing.md);
        const QColor colour = destructive ? t.scheme.error : t.scheme.onSurface;
        // Row 1 is the reaction entry, whose icon is drawn slightly larger; like the pin row, this
        // depends on the table's order.
        const int iconSize = i == 1 ? 24 : 22;
        line->addWidget(
            new CommonSvg(QString::fromUtf16(row.icon), QSize(iconSize, iconSize), colour, tile));
        QLabel *text = chatSheetLabel(tile, u"sheetRowLabel"_s);
        // The label gets no text yet. Its tile, text widget and catalogue method are recorded so
        // that retranslate() can fill it in now and on later language changes.
        m_labels.push_back(SheetLabel{tile, text, label});
        text->setFont(t.font(t.text.bodyMedium));
        chatSheetTextColor(text, colour);
        // The label gives up its own width hint, so a long translation does not force the sheet
        // wider.
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(text, 1);
        column->addWidget(tile);
        m_rowNames.append(tile->objectName());
    }
    // This first pass gives every row its text and accessible name, using whatever localization is
    // reachable from the sheet at this point.
    retranslate();
}

MessageActionBottomSheet::~MessageActionBottomSheet() = default;

bool MessageActionBottomSheet::event(QEvent *event)
{
    // Built before it has a window, the sheet follows the scope of the window
    // it lands in (known for sure once shown), and every language switch there.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        LocalizationScope *scope = LocalizationScope::of(this);
        if (scope != m_scope) {
            // The old scope's connection goes before the new one is made, so a language switch in
            // a window the sheet has left no longer reaches it. On the first pass the handle is
            // empty and disconnecting it has no effect.
            disconnect(m_scopeChange);
            m_scope = scope;
            if (scope)
                m_scopeChange = connect(scope, &LocalizationScope::localizationsChanged, this,
                                        &MessageActionBottomSheet::retranslate);
            // The texts are refreshed when the scope is lost as well, not just when a new one is
            // found.
            retranslate();
        }
    }
    return QWidget::event(event);
}

void MessageActionBottomSheet::retranslate()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    for (const SheetLabel &row : m_labels) {
        // Calling through the stored member pointer fetches the text in the current language,
        // including the pin or unpin wording chosen at construction.
        const QString text = (l10n.*row.label)();
        row.tile->setAccessibleName(text);
        row.text->setText(text);
    }
}

void MessageActionBottomSheet::run(std::function<void()> action)
{
    // The sheet closes first; the action runs once it is gone from the stack
    // (the page hands in actions guarded against its own end).
    if (Navigator *nav = Navigator::of(this))
        nav->popRoute(nav->routeOf(this));
    // The application object, not the sheet, is the timer's context, so deleting the sheet does
    // not cancel the queued action. The function is moved into the timer's callback, which then
    // owns it, and it still runs when no navigator was found.
    QTimer::singleShot(0, QCoreApplication::instance(), [action = std::move(action)] {
        if (action)
            action();
    });
}

QCoro::Task<> showMessageActionBottomSheet(QWidget *context, MessageSheetActions actions)
{
    // The sheet is made without a parent, so its first texts do not come from the context's
    // window; event() corrects them once it is placed there.
    auto *sheet = new MessageActionBottomSheet(std::move(actions));
    AppSideSheet::ModalOptions options;
    options.isScrollControlled = true;
    options.topRadius = 16;
    options.backgroundColor = theme().scheme.surface;
    // The modal's result is discarded because the chosen action is delivered through its callback.
    // Completion tells the caller that the sheet has closed, not which row was tapped.
    auto showing = AppSideSheet::modal(sheet, context, options);
    (void)co_await std::move(showing);
}

} // namespace tavrin

#include "moc_message_action_bottom_sheet.cpp"
