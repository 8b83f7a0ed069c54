#include "features/chat/presentation/chat_page/message_action_bottom_sheet.h"

#include "features/chat/presentation/chat_page/chat_side_sheet_parts.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_svg.h"
#include "shared/navigation/navigator.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

struct MessageSheetRow {
    const char16_t *name;
    const char16_t *english;
    const char16_t *burmese;
    const char16_t *icon;
};

// The fixed order of the rows.
const MessageSheetRow kMessageSheetRows[] = {
    {u"sheetRetry", u"Retry", u"ပြန်ပို့ရန်", u"assets/svgs/refresh_icon.svg"},
    {u"sheetReact", u"React", u"တုံ့ပြန်ရန်", u"assets/svgs/laughing_emoji_icon.svg"},
    {u"sheetReply", u"Reply", u"ပြန်ဖြေရန်", u"assets/svgs/reply_icon.svg"},
    {u"sheetBuzz", u"Buzz", u"Buzz", u"assets/svgs/buzz_menu_icon.svg"},
    {u"sheetComment", u"Comment", u"မှတ်ချက်", u"assets/svgs/comment_line_icon.svg"},
    {u"sheetForward", u"Forward", u"ရှေ့ဆက်ပို့ရန်", u"assets/svgs/forward_icon.svg"},
    {u"sheetPin", u"Pin", u"ပင်ထိုးရန်", u"assets/svgs/pin_action_icon.svg"},
    {u"sheetShareInfo", u"Share Information", u"အချက်အလက် မျှဝေရန်",
     u"assets/svgs/share_information.svg"},
    {u"sheetTranslate", u"Translate", u"ဘာသာပြန်ရန်", u"assets/svgs/translate_icon.svg"},
    {u"sheetViewDetail", u"View Detail", u"အသေးစိတ် ကြည့်ရန်", u"assets/svgs/search.svg"},
    {u"sheetEdit", u"Edit", u"ပြင်ရန်", u"assets/svgs/edit.svg"},
    {u"sheetSelect", u"Select", u"ရွေးရန်", u"assets/svgs/check_circle_icon.svg"},
    {u"sheetEditHistory", u"Edit History", u"ပြင်ဆင်မှု မှတ်တမ်း", u"assets/svgs/edit_history_icon.svg"},
    {u"sheetCopy", u"Copy", u"ကူးရန်", u"assets/svgs/copy_icon.svg"},
    {u"sheetExportMarkdown", u"Export Markdown", u"Markdown ထုတ်ရန်",
     u"assets/svgs/file_download_icon.svg"},
    {u"sheetDelete", u"Delete", u"ဖျက်ရန်", u"assets/svgs/trash_icon.svg"},
};

} // namespace

QStringList messageSheetQuickReactions()
{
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
    column->setContentsMargins(8, 8, 8, 16);
    column->setSpacing(0);

    if (m_actions.onQuickReact) {
        auto *strip = new QWidget(this);
        strip->setObjectName(u"sheetQuickReactions"_s);
        auto *cells = new QHBoxLayout(strip);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(0);
        for (const QString &emoji : messageSheetQuickReactions()) {
            auto *cell = new ChatSheetTapCard(
                [this, emoji] {
                    const std::function<void(QString)> react = m_actions.onQuickReact;
                    run([react, emoji] { react(emoji); });
                },
                strip);
            cell->setObjectName(u"sheetQuickReact:"_s + emoji);
            cell->setFixedHeight(44);
            cell->setAccessibleName(emoji);
            auto *cellLayout = new QHBoxLayout(cell);
            cellLayout->setContentsMargins(0, 0, 0, 0);
            QLabel *label = chatSheetLabel(cell, QString());
            label->setText(emoji);
            label->setAlignment(Qt::AlignCenter);
            label->setFont(t.font(t.text.headlineSmall));
            cellLayout->addWidget(label);
            cells->addWidget(cell, 1);
        }
        column->addWidget(strip);
        column->addWidget(new CommonDivider(std::nullopt, this));
    }

    const std::function<void()> given[] = {
        m_actions.onRetry,
        m_actions.onEmojiPickerTap ? std::function<void()>([pick = m_actions.onEmojiPickerTap,
                                                            at = m_actions.anchor] { pick(at); })
                                   : std::function<void()>(),
        m_actions.onReply,
        m_actions.onBuzz,
        m_actions.onComment,
        m_actions.onForward,
        m_actions.onPin,
        m_actions.onShareInfo,
        m_actions.onTranslate,
        m_actions.onViewDetail,
        m_actions.onEdit,
        m_actions.onSelect,
        m_actions.onEditHistory,
        m_actions.onCopy,
        m_actions.onExportMarkdown,
        m_actions.onDelete};
    const int lastRow = int(std::size(kMessageSheetRows)) - 1;
    for (int i = 0; i <= lastRow; ++i) {
        if (!given[i])
            continue;
        const MessageSheetRow &row = kMessageSheetRows[i];
        const bool destructive = i == lastRow;
        QString label =
            chatSheetText(this, QString::fromUtf16(row.english), QString::fromUtf16(row.burmese));
        if (i == 6 && m_actions.isPinned)
            label = chatSheetText(this, u"Unpin"_s, u"ပင်ဖြုတ်ရန်"_s);
        if (!m_rowNames.isEmpty())
            column->addWidget(new CommonDivider(std::nullopt, this));
        const std::function<void()> action = given[i];
        auto *tile = new ChatSheetTapCard([this, action] { run(action); }, this);
        tile->setObjectName(QString::fromUtf16(row.name));
        tile->setAccessibleName(label);
        auto *line = new QHBoxLayout(tile);
        line->setContentsMargins(12, 12, 12, 12);
        line->setSpacing(12);
        const QColor colour = destructive ? t.scheme.error : t.scheme.onSurface;
        const int iconSize = i == 1 ? 24 : 22;
        line->addWidget(
            new CommonSvg(QString::fromUtf16(row.icon), QSize(iconSize, iconSize), colour, tile));
        QLabel *text = chatSheetLabel(tile, u"sheetRowLabel"_s);
        text->setText(label);
        text->setFont(t.font(t.text.bodyMedium));
        chatSheetTextColor(text, colour);
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(text, 1);
        column->addWidget(tile);
        m_rowNames.append(tile->objectName());
    }
}

MessageActionBottomSheet::~MessageActionBottomSheet() = default;

void MessageActionBottomSheet::run(std::function<void()> action)
{
    // The sheet closes first; the action runs once it is gone from the stack
    // (the page hands in actions guarded against its own end).
    if (Navigator *nav = Navigator::of(this))
        nav->popRoute(nav->routeOf(this));
    QTimer::singleShot(0, QCoreApplication::instance(), [action = std::move(action)] {
        if (action)
            action();
    });
}

QCoro::Task<> showMessageActionBottomSheet(QWidget *context, MessageSheetActions actions)
{
    auto *sheet = new MessageActionBottomSheet(std::move(actions));
    AppSideSheet::ModalOptions options;
    options.isScrollControlled = true;
    options.topRadius = 16;
    options.backgroundColor = theme().scheme.surface;
    auto showing = AppSideSheet::modal(sheet, context, options);
    (void)co_await std::move(showing);
}

} // namespace tavrin
