#include "features/settings/presentation/setting_choice_section.h"

#include "core/state/provider_container.h"
#include "features/settings/domain/settings_providers.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

ConfirmDialogOptions noCancelOptions()
{
    ConfirmDialogOptions options;
    options.showCancel = false;
    return options;
}

constexpr AppFontSize kFontSizes[4] = {AppFontSize::small, AppFontSize::defaultSize,
                                       AppFontSize::large, AppFontSize::extraLarge};
constexpr ConversationSortStrategy kSortOrders[2] = {ConversationSortStrategy::lastInFirstOut,
                                                     ConversationSortStrategy::unreadThenRecency};

template <class T, std::size_t N>
int indexOfChoice(const T (&values)[N], T value)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i] == value)
            return int(i);
    }
    return 0;
}

// The preview of the display section: sample lines at the picked size only.
class DisplayPreview final : public QWidget {
public:
    explicit DisplayPreview(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"displayPreview"_s);
        setMinimumWidth(240);
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

    void setScale(double scale)
    {
        m_scale = scale;
        update();
    }
    void setLines(QStringList lines)
    {
        m_lines = std::move(lines);
        update();
    }
    [[nodiscard]] double scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(12.5, 12.5, -12.5, -12.5);
        painter.setPen(QPen(t.colors.cardBorder, 1));
        painter.setBrush(t.scheme.surface);
        painter.drawRoundedRect(frame, 18, 18);
        qreal y = frame.top() + 20;
        for (int i = 0; i < m_lines.size(); ++i) {
            QFont font = t.font(i == 0 ? 16 : 14, i == 0 ? QFont::Bold : QFont::Normal);
            // The preview alone takes the picked size.
            font.setPixelSize(qRound((i == 0 ? 16 : 14) * m_scale));
            painter.setFont(font);
            painter.setPen(t.colors.primaryText);
            const QRectF box(frame.left() + 18, y, frame.width() - 36, frame.bottom() - y);
            const QRectF used = painter.boundingRect(box, Qt::TextWordWrap, m_lines.at(i));
            painter.drawText(box, Qt::TextWordWrap, m_lines.at(i));
            y += used.height() + 12;
            if (y > frame.bottom())
                break;
        }
    }

private:
    double m_scale = 1.0;
    QStringList m_lines;
};

// The picture of the picked order for the current brightness.
class SortPreview final : public QWidget {
public:
    explicit SortPreview(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"chatSettingPreview"_s);
        setMinimumWidth(220);
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }
    void setOrder(ConversationSortStrategy order)
    {
        m_order = order;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool dark = theme().isDark();
        const QString path = m_order == ConversationSortStrategy::lastInFirstOut
                                 ? (dark ? u"assets/svgs/chat_newest_first_icon_dark.svg"_s
                                         : u"assets/svgs/chat_newest_first_icon.svg"_s)
                                 : (dark ? u"assets/svgs/chat_noti_first_icon_dark.svg"_s
                                         : u"assets/svgs/chat_noti_first_icon.svg"_s);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(50, 50, -50, -50);
        const qreal side = qMin(area.width(), area.height());
        CommonSvg::paint(
            painter, QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side),
            path, std::nullopt);
    }

private:
    ConversationSortStrategy m_order = ConversationSortStrategy::lastInFirstOut;
};

} // namespace

SettingChoiceSection::SettingChoiceSection(QString objectName, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_title(settingsHeading(20, this))
    , m_subtitle(settingsHeading(15, this))
    , m_cardColumn(new QVBoxLayout)
    , m_row(new QHBoxLayout)
    , m_update(new CommonButton(settingsButton(44, 140), {}, nullptr))
{
    setObjectName(objectName);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    m_cardColumn->setSpacing(12);
    column->addLayout(m_cardColumn);
    auto *actionsRow = new QHBoxLayout;
    actionsRow->addStretch(1);
    m_update->setObjectName(objectName + u"Update"_s);
    actionsRow->addWidget(m_update);
    column->addLayout(actionsRow);
    column->addStretch(1);
    auto *scroll = themedScrollArea(content, this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->addWidget(scroll, 3);
    outer->addLayout(m_row);
    bindTexts(this, [this](const AppLocalizations &l10n) {
        m_update->setLabel(l10n.pick(u"Update"_s, u"ပြင်ဆင်မည်"_s));
    });
}

SettingChoiceSection::~SettingChoiceSection() = default;

ChoiceCard *SettingChoiceSection::addCard(const QString &objectName)
{
    auto *card = new ChoiceCard(this);
    card->setObjectName(objectName);
    const int index = int(m_cards.size());
    connect(card, &QAbstractButton::clicked, this, [this, index, card] {
        card->setChecked(true);
        m_actions.select(index);
    });
    m_cards.append(card);
    m_cardColumn->addWidget(card);
    return card;
}

void SettingChoiceSection::setAside(QWidget *aside)
{
    aside->setParent(this);
    m_row->addWidget(aside, 2);
}

void SettingChoiceSection::render(int draftIndex, bool hasChanges, bool isLoading,
                                  const std::optional<QString> &error)
{
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards.at(i)->setChecked(i == draftIndex);
    m_update->setLoading(isLoading);
    if (hasChanges)
        m_update->setAction([this] { return confirmAndUpdate(); });
    else
        m_update->setAction({});
    if (error && error != m_lastError)
        showErrorToast(this, *error);
    m_lastError = error;
}

QCoro::Task<> SettingChoiceSection::confirmAndUpdate()
{
    QPointer<SettingChoiceSection> sectionAlive(this);
    const AppLocalizations *l10n = AppLocalizations::of(this);
    const AppLocalizations &texts = l10n ? *l10n : AppLocalizations::forLanguageCode(u"en");
    auto asking = showCommonConfirmDialog(
        this, texts.pick(u"Are you sure to change?"_s, u"ပြောင်းလဲရန် သေချာပါသလား?"_s), QString(),
        texts.pick(u"Confirm"_s, u"အတည်ပြုမည်"_s), noCancelOptions());
    const bool confirmed = co_await std::move(asking);
    if (!sectionAlive || !confirmed)
        co_return;
    auto updating = m_actions.update();
    const bool saved = co_await std::move(updating);
    if (!sectionAlive || !saved)
        co_return;
    const AppLocalizations *now = AppLocalizations::of(this);
    AppToast::show(m_actions.savedText(now ? *now : AppLocalizations::forLanguageCode(u"en")),
                   successToast());
}

SettingChoiceSection *createDisplaySettingSection(ProviderContainer &container, QWidget *parent)
{
    auto *section = new SettingChoiceSection(
        u"displaySettingSection"_s,
        SettingChoiceSection::Actions{
            [&container](int index) {
                container.read(displaySettingProvider.notifier()).selectDraft(kFontSizes[index]);
            },
            [&container] { return container.read(displaySettingProvider.notifier()).update(); },
            [](const AppLocalizations &l10n) {
                return l10n.pick(u"Display setting updated"_s, u"ပြသမှု ဆက်တင် ပြင်ဆင်ပြီးပါပြီ"_s);
            }},
        parent);
    const QString names[4] = {u"fontSizeSmall"_s, u"fontSizeDefault"_s, u"fontSizeLarge"_s,
                              u"fontSizeXL"_s};
    for (int i = 0; i < 4; ++i) {
        ChoiceCard *card = section->addCard(names[i]);
        card->setPreviewScale(SettingChoiceText::textScale(kFontSizes[i]));
    }
    auto *preview = new DisplayPreview(section);
    section->setAside(preview);
    bindTexts(section, [section, preview](const AppLocalizations &l10n) {
        section->title()->setText(l10n.pick(u"Display Setting"_s, u"ပြသမှု ဆက်တင်"_s));
        section->subtitle()->setText(l10n.pick(u"Font Size"_s, u"စာလုံး အရွယ်အစား"_s));
        const QString sample = u"The quick brown fox jumps over the lazy dog"_s;
        const QString sizes[4] = {l10n.pick(u"Small"_s, u"သေး"_s),
                                  l10n.pick(u"Default"_s, u"ပုံမှန်"_s),
                                  l10n.pick(u"Large"_s, u"ကြီး"_s), u"XL"_s};
        for (int i = 0; i < 4; ++i) {
            section->cards().at(i)->setTitle(sizes[i]);
            section->cards().at(i)->setDescription(sample);
        }
        preview->setLines({l10n.pick(u"Preview"_s, u"အစမ်းကြည့်ရှုခြင်း"_s), sample,
                           l10n.pick(u"Every text of the application takes this size."_s,
                                     u"အက်ပ်ရှိ စာသားအားလုံး ဤအရွယ်အစားကို ယူမည်။"_s)});
    });
    section->keep(container.listen(
        displaySettingProvider,
        [section, preview](const DisplaySettingNotifier::State &s) {
            preview->setScale(SettingChoiceText::textScale(s.draft));
            section->render(indexOfChoice(kFontSizes, s.draft), s.hasChanges(), s.isLoading,
                            s.error);
        },
        FireImmediately::Yes));
    return section;
}

SettingChoiceSection *createChatSettingSection(ProviderContainer &container, QWidget *parent)
{
    auto *section = new SettingChoiceSection(
        u"chatSettingSection"_s,
        SettingChoiceSection::Actions{
            [&container](int index) {
                container.read(chatSettingProvider.notifier()).selectDraft(kSortOrders[index]);
            },
            [&container] { return container.read(chatSettingProvider.notifier()).update(); },
            [](const AppLocalizations &l10n) {
                return l10n.pick(u"Chat setting updated"_s, u"ချတ် ဆက်တင် ပြင်ဆင်ပြီးပါပြီ"_s);
            }},
        parent);
    (void)section->addCard(u"sortNewestFirst"_s);
    (void)section->addCard(u"sortUnreadFirst"_s);
    auto *preview = new SortPreview(section);
    section->setAside(preview);
    bindTexts(section, [section](const AppLocalizations &l10n) {
        section->title()->setText(l10n.pick(u"Chat Setting"_s, u"ချတ် ဆက်တင်"_s));
        section->subtitle()->setText(
            l10n.pick(u"Conversation List Sorting"_s, u"စကားဝိုင်း စာရင်း စီစဉ်ပုံ"_s));
        section->cards().at(0)->setTitle(
            l10n.pick(u"Sort by Newest Message First"_s, u"နောက်ဆုံး မက်ဆေ့ချ်ကို ထိပ်ဆုံးတွင် ပြမည်"_s));
        section->cards().at(0)->setDescription(l10n.pick(
            u"This option arranges your conversation list so that chats with the most recent "
            u"messages appear at the top. This is ideal for users who want to quickly see and "
            u"respond to the latest activity across all their conversations, ensuring they don't "
            u"miss new incoming messages."_s,
            u"နောက်ဆုံး မက်ဆေ့ချ်များ ရှိသော စကားဝိုင်းများကို စာရင်း၏ ထိပ်ဆုံးတွင် ပြသည်။ "
            u"စကားဝိုင်းအားလုံးရှိ နောက်ဆုံး လှုပ်ရှားမှုကို အမြန်ကြည့်ပြီး ပြန်ကြားလိုသူများအတွက် "
            u"သင့်တော်ပြီး ဝင်လာသော မက်ဆေ့ချ်အသစ်များကို လွတ်မသွားစေပါ။"_s));
        section->cards().at(1)->setTitle(l10n.pick(u"Sort by Unread Messages Pending Count"_s,
                                                   u"မဖတ်ရသေးသော မက်ဆေ့ချ် အရေအတွက်ဖြင့် စီမည်"_s));
        section->cards().at(1)->setDescription(l10n.pick(
            u"This option prioritizes your conversation list by bringing chats with unread "
            u"messages to the top. Within the unread section, conversations with the highest "
            u"number of pending (unread) messages will appear first. This is perfect for users "
            u"who want to focus on conversations that require their immediate attention and "
            u"catch up on unread content efficiently."_s,
            u"မဖတ်ရသေးသော မက်ဆေ့ချ်များ ရှိသော စကားဝိုင်းများကို ထိပ်ဆုံးသို့ ယူလာသည်။ "
            u"မဖတ်ရသေးသော မက်ဆေ့ချ် အများဆုံး ရှိသော စကားဝိုင်းများ အရင်ပေါ်မည်။ "
            u"ချက်ချင်း အာရုံစိုက်ရမည့် စကားဝိုင်းများကို ဦးစားပေးလိုသူများအတွက် သင့်တော်သည်။"_s));
    });
    section->keep(container.listen(
        chatSettingProvider,
        [section, preview](const ChatSettingNotifier::State &s) {
            preview->setOrder(s.draft);
            section->render(indexOfChoice(kSortOrders, s.draft), s.hasChanges(), s.isLoading,
                            s.error);
        },
        FireImmediately::Yes));
    return section;
}

} // namespace tavrin
