/*
 * Builds the options views for the text size and the conversation order, and runs the pick,
 * confirm and save steps they share. A click passes the card's index to the notifier, whose new
 * state comes back through render, which checks the card and sets up the update buttons. The wide
 * form saves from a button under the cards, the narrow one from a preview sheet opened by the
 * click. The create functions supply the setting's own steps as callbacks and add the cards before
 * they subscribe. The container is held by reference throughout, so it must outlive the views.
 */
#include "features/settings/presentation/setting_choice_section.h"

#include "core/async/detached_task.h"
#include "core/state/owned_subscription.h"
#include "core/state/provider_container.h"
#include "features/settings/domain/settings_providers.h"
#include "features/settings/presentation/display_setting_preview.h"
#include "features/settings/presentation/setting_choice_cards.h"
#include "features/settings/presentation/settings_metrics.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/flow_layout.h"
#include "shared/layout/screen_size_util.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kSettingContentMaxWidth = 620;
constexpr int kFontSizeCardWidth = 200;
constexpr int kDisplayPreviewWidth = 320;
constexpr int kDisplayPreviewSheetMaxWidth = 286;
constexpr int kSettingPreviewMargin = 50;
constexpr qreal kSettingPreviewSheetShare = 0.8;
constexpr qreal kChatPreviewSheetRadius = 24;

// The position in each table is the card's index: a click turns it into a value and render turns
// the value back. Cards, names and labels must keep the same order.
constexpr AppFontSize kSettingChoiceFontSizes[4] = {AppFontSize::small, AppFontSize::defaultSize,
                                                    AppFontSize::large, AppFontSize::extraLarge};
constexpr ConversationSortStrategy kSettingChoiceSortOrders[2] = {
    ConversationSortStrategy::lastInFirstOut, ConversationSortStrategy::unreadThenRecency};

template <class T, std::size_t N>
int settingChoiceIndex(const T (&values)[N], T value)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i] == value)
            return int(i);
    }
    // A value missing from the table falls back to the first card.
    return 0;
}

ConfirmDialogOptions settingChoiceConfirmOptions()
{
    ConfirmDialogOptions options;
    options.showCancel = false;
    return options;
}

// A button action has to return a task; this one finishes at once, for when the section is already
// gone.
QCoro::Task<> settingChoiceNothing()
{
    co_return;
}

// The preview sheet: the picture above a full-width "Update".
class SettingPreviewSheetBody final : public QWidget {
public:
    SettingPreviewSheetBody(QWidget *preview, CommonButton *update, std::optional<int> height)
        : m_height(height)
    {
        const AppTheme &t = theme();
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(t.spacing.lg, t.spacing.lg, t.spacing.lg, t.spacing.lg);
        column->setSpacing(t.spacing.lg);
        // Centred, as wide as the picture allows.
        auto *row = new QHBoxLayout;
        // The picture takes all the width until it reaches its maximum; only then do the two
        // stretches share what is left.
        row->addStretch(0);
        row->addWidget(preview, 1);
        row->addStretch(0);
        column->addLayout(row, 1);
        update->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The layout makes this body the button's parent, and renderButton relies on that to find
        // the sheet to close.
        column->addWidget(update);
    }

    QSize sizeHint() const override
    {
        const QSize base = QWidget::sizeHint();
        // A given height replaces the layout's own, while the width still comes from the contents.
        return m_height ? QSize(base.width(), *m_height) : base;
    }

private:
    std::optional<int> m_height;
};

// The previews follow the draft, never the committed value.
void followDisplayDraft(ProviderContainer &container, PreviewPhoneFrame *frame)
{
    // The callback holds a bare pointer to the frame, so the subscription is tied to the frame's
    // life. Firing at once gives a new frame the current draft without waiting for a change.
    keepWhileAlive(frame, container.listen(
                              displaySettingProvider,
                              [frame](const DisplaySettingNotifier::State &s) {
                                  frame->setTextScale(SettingChoiceText::textScale(s.draft));
                              },
                              FireImmediately::Yes));
}

void followChatDraft(ProviderContainer &container, ChatSettingPreview *picture)
{
    // Tied to the picture for the same reason as the frame above; a sheet's picture and a page's
    // picture each have their own subscription.
    keepWhileAlive(
        picture, container.listen(
                     chatSettingProvider,
                     [picture](const ChatSettingNotifier::State &s) { picture->setOrder(s.draft); },
                     FireImmediately::Yes));
}

} // namespace

SettingChoiceSection::SettingChoiceSection(QString name, Actions actions, Form form,
                                           QWidget *parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_actions(std::move(actions))
    , m_form(form)
    , m_title(settingsHeading(theme().text.heading, nullptr))
    , m_subtitle(settingsHeading(settingsMetrics(theme()).sectionHeading, nullptr))
    , m_cardArea(nullptr)
    , m_update(new CommonButton(settingsButton(44, 140), {}, nullptr))
{
    setObjectName(m_name + u"Content"_s);
    const AppTheme &t = theme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *holder = new QWidget;
    auto *centring = new QHBoxLayout(holder);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    content->setObjectName(m_name + u"Options"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(t.spacing.xxl, t.spacing.xl, t.spacing.xxl, t.spacing.xl);
    column->setSpacing(t.spacing.md);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    m_subtitle->hide();
    // Both kinds are kept as a plain QLayout, so addCard need not know which form it fills.
    if (m_form.wrapCards) {
        m_cardArea = new FlowLayout(Qt::AlignLeft | Qt::AlignTop, t.spacing.sm);
    } else {
        auto *cards = new QVBoxLayout;
        cards->setSpacing(t.spacing.md);
        m_cardArea = cards;
    }
    column->addLayout(m_cardArea);
    auto *actionsRow = new QHBoxLayout;
    actionsRow->addStretch(1);
    m_update->setObjectName(m_name + u"Update"_s);
    actionsRow->addWidget(m_update);
    column->addLayout(actionsRow);
    column->addStretch(1);
    // A pane 900 wide with a maximum of 620 leaves 140 on either side. Without a maximum the
    // content fills the holder.
    if (m_form.maxContentWidth) {
        // Centred and no wider than the maximum.
        content->setMaximumWidth(*m_form.maxContentWidth);
        centring->addStretch(0);
        centring->addWidget(content, 1);
        centring->addStretch(0);
    } else {
        centring->addWidget(content);
    }
    outer->addWidget(themedScrollArea(holder, this));
    // A first guess only when the form depends on the window, since the section may not be in its
    // final window yet; showing and resizing ask again.
    refreshUpdateButton();
    m_texts = bindView(this, [this] {
        const QString label = AppLocalizations::of(this).rolesUpdate();
        m_update->setLabel(label);
        // The sheet's button exists only while a sheet does, and the guarded pointer is null
        // otherwise.
        if (m_sheetUpdate)
            m_sheetUpdate->setLabel(label);
    });
}

SettingChoiceSection::~SettingChoiceSection() = default;

void SettingChoiceSection::addCard(QAbstractButton *card)
{
    card->setParent(this);
    // The index is fixed when the card is added, so cards must be added in the table's order and
    // stay in the list.
    const int index = int(m_cards.size());
    connect(card, &QAbstractButton::clicked, this, [this, index] { cardClicked(index); });
    m_cards.append(card);
    m_cardArea->addWidget(card);
}

bool SettingChoiceSection::isNarrow() const
{
    // The first rule is settled at construction; the second can change its answer whenever the
    // window is resized.
    switch (m_form.narrowWhen) {
    case NarrowWhen::unboundedWidth: return !m_form.maxContentWidth.has_value();
    case NarrowWhen::windowNotDesktopSized: return !ScreenSizeUtil::isDesktopSize(this);
    }
    return false;
}

void SettingChoiceSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // By now the section sits in its window, so the desktop test has the right size to measure.
    refreshUpdateButton();
}

void SettingChoiceSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshUpdateButton();
}

void SettingChoiceSection::refreshUpdateButton()
{
    // The narrow form saves from the preview sheet instead.
    m_update->setVisible(!isNarrow());
}

void SettingChoiceSection::cardClicked(int index)
{
    // The pick goes first so that the preview is built from the new draft. The open flag keeps
    // further taps from stacking a second sheet; they still change the draft. A section lacking
    // either sheet callback only picks.
    m_actions.select(index);
    if (isNarrow() && !m_sheetOpen && m_actions.presentSheet && m_actions.sheetPreview)
        startDetached(openPreviewSheet(), this, [] {});
}

QCoro::Task<> SettingChoiceSection::openPreviewSheet()
{
    // The view can be destroyed while the sheet is open, so this guard is taken before the wait
    // and checked after it.
    QPointer<SettingChoiceSection> viewAlive(this);
    // Set before the wait, so a tap arriving while the sheet is open already sees it.
    m_sheetOpen = true;
    auto *update = new CommonButton(settingsButton(44), {}, nullptr);
    update->setObjectName(m_name + u"PreviewSheetUpdate"_s);
    std::optional<int> height;
    if (m_form.sheetHeightShare)
        height = qRound(*m_form.sheetHeightShare * ScreenSizeUtil::getScreenHeight(this));
    // Held as a QWidget: the coroutine frame must not name a file-local type.
    QWidget *body = new SettingPreviewSheetBody(m_actions.sheetPreview(), update, height);
    body->setObjectName(m_name + u"PreviewSheet"_s);
    // Stored before the wait so that render and the text binding reach this button while the sheet
    // is open.
    m_sheetUpdate = update;
    // The text binding ran before this button existed, so its label is set here. The lookup may
    // find no texts, and the label then waits for the binding.
    if (const AppLocalizations *l10n = AppLocalizations::find(this))
        update->setLabel(l10n->rolesUpdate());
    // Must come after the body is built: the button gets its parent there, and the action captures
    // that parent as the sheet.
    renderButton(update);
    auto closing = m_actions.presentSheet(body, this);
    (void)co_await std::move(closing);
    // No member may be touched once the view is gone, not even the open flag.
    if (!viewAlive)
        co_return;
    // Cleared before the callback runs, so the next tap can open a sheet again.
    m_sheetOpen = false;
    // However the sheet closed, an unsaved pick may end with it.
    if (m_actions.sheetClosed)
        m_actions.sheetClosed();
}

void SettingChoiceSection::renderButton(CommonButton *button)
{
    button->setLoading(m_isLoading);
    // Without changes the button gets an empty action, so there is nothing to confirm or save.
    if (!m_hasChanges) {
        button->setAction({});
        return;
    }
    if (button == m_update) {
        button->setAction([this] { return runUpdate(); });
        return;
    }
    // The button belongs to the sheet, not to the section, so either may vanish before the other.
    // Both are held weakly, and a press after the section has gone does nothing.
    QPointer<QWidget> sheet(button->parentWidget());
    QPointer<SettingChoiceSection> self(this);
    button->setAction(
        [self, sheet] { return self ? self->updateFromSheet(sheet) : settingChoiceNothing(); });
}

void SettingChoiceSection::render(int draftIndex, bool hasChanges, bool isLoading,
                                  const std::optional<QString> &error)
{
    // Clicks do not check a card themselves, so this is where the choice becomes visible. Setting
    // the state emits no clicked signal and so cannot start another pick.
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards.at(i)->setChecked(i == draftIndex);
    // Kept in members because a sheet opened later renders its button from them, without a new
    // state arriving.
    m_hasChanges = hasChanges;
    m_isLoading = isLoading;
    renderButton(m_update);
    if (m_sheetUpdate)
        renderButton(m_sheetUpdate);
    // States repeat the error while other fields change, so only a different one is shown. The
    // sequence A, A, none, A gives two toasts, as the empty state in between resets the memory.
    if (error && error != m_lastError)
        showErrorToast(this, *error);
    m_lastError = error;
}

QCoro::Task<> SettingChoiceSection::runUpdate()
{
    // Drops the result: the button under the cards has no sheet to close.
    auto saving = confirmAndUpdate();
    (void)co_await std::move(saving);
}

QCoro::Task<> SettingChoiceSection::updateFromSheet(QPointer<QWidget> sheet)
{
    QPointer<SettingChoiceSection> viewAlive(this);
    auto saving = confirmAndUpdate();
    const bool saved = co_await std::move(saving);
    // The sheet stays open after a refusal or a failed save, so the user can try again. It may
    // also have been closed during the save, which leaves the pointer null.
    if (!viewAlive || !saved || !sheet)
        co_return;
    closeRouteOf(sheet);
}

QCoro::Task<bool> SettingChoiceSection::confirmAndUpdate()
{
    QPointer<SettingChoiceSection> viewAlive(this);
    // This reference is used only before the first wait; the toast looks the texts up again, as
    // they may have changed meanwhile.
    const AppLocalizations &texts = AppLocalizations::of(this);
    auto asking = showCommonConfirmDialog(this, texts.settingsAreYouSureToChange(), QString(),
                                          texts.uiKitConfirm(), settingChoiceConfirmOptions());
    const bool confirmed = co_await std::move(asking);
    // Checked before m_actions is read, since the view may have closed behind the dialog.
    if (!viewAlive || !confirmed)
        co_return false;
    auto updating = m_actions.update();
    const bool saved = co_await std::move(updating);
    // Also false when the save succeeded but the view has gone, so callers may use the view after
    // a true result.
    if (!viewAlive || !saved)
        co_return false;
    AppToast::show(m_actions.savedText(AppLocalizations::of(this)), successToast());
    co_return true;
}

SettingChoiceSection *createDisplaySettingContent(ProviderContainer &container,
                                                  std::optional<int> maxContentWidth,
                                                  QWidget *parent)
{
    const bool bounded = maxContentWidth.has_value();
    // The callbacks are matched to the fields of Actions by position, so their order must follow
    // the struct.
    SettingChoiceSection::Actions actions{
        [&container](int index) {
            container.read(displaySettingProvider.notifier())
                .selectDraft(kSettingChoiceFontSizes[index]);
        },
        [&container] { return container.read(displaySettingProvider.notifier()).update(); },
        [](const AppLocalizations &l10n) { return l10n.settingsDisplaySettingUpdated(); },
        [&container]() -> QWidget * {
            // Built anew for each sheet, which owns it through its layout.
            auto *frame = new PreviewPhoneFrame;
            frame->setMaximumWidth(kDisplayPreviewSheetMaxWidth);
            followDisplayDraft(container, frame);
            return frame;
        },
        [](QWidget *body, QWidget *context) {
            AppSideSheet::BottomOptions options;
            options.heightFactor = kSettingPreviewSheetShare;
            return AppSideSheet::bottom(body, context, options);
        },
        // A size not saved from the sheet is dropped with it; one being saved
        // stays, so the card shows what the save commits.
        [&container] {
            DisplaySettingNotifier &display = container.read(displaySettingProvider.notifier());
            // The sheet can be closed while a save is still running, so the loading state decides
            // between the two cases.
            if (!display.state().isLoading)
                display.resetDraft();
        }};
    SettingChoiceSection::Form form;
    // One value decides the whole form: with a maximum the cards wrap in a row above their button;
    // without one they are stacked and a tap opens the sheet.
    form.maxContentWidth = maxContentWidth;
    form.narrowWhen = SettingChoiceSection::NarrowWhen::unboundedWidth;
    form.wrapCards = bounded;
    auto *section = new SettingChoiceSection(u"displaySetting"_s, std::move(actions), form, parent);
    const QString names[4] = {u"fontSizeSmall"_s, u"fontSizeDefault"_s, u"fontSizeLarge"_s,
                              u"fontSizeXL"_s};
    QList<FontSizeCard *> cards;
    for (int i = 0; i < 4; ++i) {
        auto *card = new FontSizeCard(kSettingChoiceFontSizes[i]);
        card->setObjectName(names[i]);
        // Only cards in the wrapping row have a fixed width; stacked ones stretch with the view.
        card->setFixedCardWidth(bounded ? std::optional<int>(kFontSizeCardWidth) : std::nullopt);
        section->addCard(card);
        cards.append(card);
    }
    section->keepTexts(bindView(section, [section, cards] {
        const AppLocalizations &l10n = AppLocalizations::of(section);
        section->title()->setText(l10n.settingsDisplaySetting());
        const QString sample = l10n.settingsTheQuickBrownFoxJumps();
        const QString labels[4] = {l10n.settingsSmall(), l10n.settingsDefault(),
                                   l10n.settingsLarge(), u"XL"_s};
        for (int i = 0; i < 4; ++i) {
            cards.at(i)->setLabel(labels[i]);
            cards.at(i)->setSample(sample);
        }
    }));
    // Subscribed after the cards are added: the first call comes at once and checks only the cards
    // already in the list.
    section->keep(container.listen(
        displaySettingProvider,
        [section](const DisplaySettingNotifier::State &s) {
            section->render(settingChoiceIndex(kSettingChoiceFontSizes, s.draft), s.hasChanges(),
                            s.isLoading, s.error);
        },
        FireImmediately::Yes));
    return section;
}

QWidget *createDisplaySettingSection(ProviderContainer &container, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(u"displaySettingSection"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The options take what the preview leaves: 320 for the phone and 50 for its right margin use
    // 370, so a row of 1000 leaves 630. Passing a maximum also means this section never takes the
    // narrow form.
    layout->addWidget(createDisplaySettingContent(container, kSettingContentMaxWidth), 1);
    auto *aside = new QWidget;
    auto *asideColumn = new QVBoxLayout(aside);
    asideColumn->setContentsMargins(0, kSettingPreviewMargin, kSettingPreviewMargin,
                                    kSettingPreviewMargin);
    auto *frame = new PreviewPhoneFrame;
    frame->setObjectName(u"displaySettingPreview"_s);
    frame->setFixedWidth(kDisplayPreviewWidth);
    asideColumn->addWidget(frame);
    layout->addWidget(aside);
    // Follows the same draft as the cards, so an unsaved pick shows here at once.
    followDisplayDraft(container, frame);
    return row;
}

SettingChoiceSection *createChatSettingContent(ProviderContainer &container,
                                               std::optional<int> maxContentWidth, QWidget *parent)
{
    SettingChoiceSection::Actions actions{
        [&container](int index) {
            container.read(chatSettingProvider.notifier())
                .selectDraft(kSettingChoiceSortOrders[index]);
        },
        [&container] { return container.read(chatSettingProvider.notifier()).update(); },
        [](const AppLocalizations &l10n) { return l10n.settingsChatSettingUpdated(); },
        [&container]() -> QWidget * {
            auto *picture = new ChatSettingPreview(theme().spacing.xxl);
            followChatDraft(container, picture);
            return picture;
        },
        [](QWidget *body, QWidget *context) {
            AppSideSheet::ModalOptions options;
            options.backgroundColor = theme().scheme.surface;
            options.isScrollControlled = true;
            options.topRadius = kChatPreviewSheetRadius;
            return AppSideSheet::modal(body, context, std::move(options));
        },
        // Closing the sheet keeps the pick until it is saved or the page reopens.
        {}};
    SettingChoiceSection::Form form;
    form.maxContentWidth = maxContentWidth;
    // Here the window decides, not the maximum, so even the bounded section turns narrow when its
    // window shrinks below desktop size.
    form.narrowWhen = SettingChoiceSection::NarrowWhen::windowNotDesktopSized;
    // The modal options carry no height, so the body itself asks for this share; the display sheet
    // passes its share to the sheet instead.
    form.sheetHeightShare = kSettingPreviewSheetShare;
    auto *section = new SettingChoiceSection(u"chatSetting"_s, std::move(actions), form, parent);
    auto *newest = new ChoiceCard;
    newest->setObjectName(u"sortNewestFirst"_s);
    auto *unread = new ChoiceCard;
    unread->setObjectName(u"sortUnreadFirst"_s);
    for (ChoiceCard *card : {newest, unread})
        card->setLook(ChoiceCard::Look::gradientRadio);
    // Newest first is index 0 and unread first index 1, as in the table of orders.
    section->addCard(newest);
    section->addCard(unread);
    section->keepTexts(bindView(section, [section, newest, unread] {
        const AppLocalizations &l10n = AppLocalizations::of(section);
        section->title()->setText(l10n.settingsChatSetting());
        section->subtitle()->setText(l10n.settingsConversationListSorting());
        // The constructor hides the subtitle and setting a text does not show it, so it is shown
        // explicitly.
        section->subtitle()->show();
        newest->setTitle(l10n.settingsSortByNewestMessageFirst());
        newest->setDescription(l10n.settingsThisOptionArrangesYourConversation());
        unread->setTitle(l10n.settingsSortByUnreadMessagesPending());
        unread->setDescription(l10n.settingsThisOptionPrioritizesYourConversation());
    }));
    // As with the text sizes, the immediate first call needs both cards in place.
    section->keep(container.listen(
        chatSettingProvider,
        [section](const ChatSettingNotifier::State &s) {
            section->render(settingChoiceIndex(kSettingChoiceSortOrders, s.draft), s.hasChanges(),
                            s.isLoading, s.error);
        },
        FireImmediately::Yes));
    return section;
}

QWidget *createChatSettingSection(ProviderContainer &container, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(u"chatSettingSection"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretches share the row 3 to 2, so 1000 pixels give about 600 to the options and 400 to
    // the picture, as long as the minimum sizes allow it.
    layout->addWidget(createChatSettingContent(container, kSettingContentMaxWidth), 3);
    auto *picture = new ChatSettingPreview(kSettingPreviewMargin);
    layout->addWidget(picture, 2);
    followChatDraft(container, picture);
    return row;
}

} // namespace tavrin

#include "moc_setting_choice_section.cpp"
