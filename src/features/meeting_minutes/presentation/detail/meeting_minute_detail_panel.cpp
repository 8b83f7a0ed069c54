/*
 * Shows the selected minute's key notes, transcript or summary, and starts the actions on them.
 * Changes in the list, the selection, the tab, the session or the viewer's role lead to render,
 * which first lets follow switch the subscription to the selected minute and then picks the
 * loading, error or content page. The content is built anew only when something it was built from
 * has changed. The user's actions work on m_loaded, the minute last built, and do nothing before
 * there is one. Tab and translation choices go out to providers and come back through render.
 */
#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_panel.h"

#include "core/async/detached_task.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/provider_container.h"
#include "features/ai_settings/domain/text_translation.h"
#include "features/meeting_minutes/domain/meeting_minute_calendar.h"
#include "features/meeting_minutes/domain/meeting_minute_detail.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"
#include "features/meeting_minutes/presentation/detail/edit_summary_sheet.h"
#include "features/meeting_minutes/presentation/detail/edit_transcript_sheet.h"
#include "features/meeting_minutes/presentation/detail/key_note_metrics.h"
#include "features/meeting_minutes/presentation/detail/key_note_ports.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_audio_player.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_draft_list_sheet.h"
#include "features/meeting_minutes/presentation/detail/member_key_note_card.h"
#include "features/meeting_minutes/presentation/detail/summarize_all_notes_sheet.h"
#include "features/meeting_minutes/presentation/detail/summary_views.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/layout/screen_size_util.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/theme/minute_detail_colors.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

// The chosen tab is kept in a provider rather than in the panel: selectTab writes it, and render,
// which is bound to it, reads it back. It starts on the key notes.
const StateProvider<MeetingMinuteDetailTab> meetingMinuteDetailTabProvider{
    [](Ref &) { return MeetingMinuteDetailTab::keyNote; },
    {.autoDispose = true, .name = "meetingMinuteDetailTabProvider"}};

namespace {

// The values are the page indexes in m_body, so the constructor has to insert the pages in this
// order.
enum DetailPage : quint8 { detailLoadingPage, detailErrorPage, detailContentPage };
// Travels through the popup menu as an int inside a QVariant and is cast back when an entry is
// chosen.
enum class TextAction : quint8 { edit, translate, copy };

/// A bordered block for one text with its action menu at the top right and,
/// when the text has a translation, the toggle between it and the original.
QWidget *textBlock(QWidget *body, CommonPopupMenuButton *menu, QWidget *toggle, QWidget *parent)
{
    auto *block = new QFrame(parent);
    block->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(block);
    const AppTheme &t = theme();
    layout->setContentsMargins(t.spacing.md, t.spacing.sm, t.spacing.md, t.spacing.md);
    // The menu and the toggle may each be null, and then take no room. The block becomes the
    // parent of all it is given and so deletes it.
    if (menu) {
        menu->setParent(block);
        layout->addWidget(menu, 0, Qt::AlignRight);
    }
    if (toggle) {
        toggle->setParent(block);
        layout->addWidget(toggle, 0, Qt::AlignLeft);
    }
    body->setParent(block);
    layout->addWidget(body);
    return block;
}

QLabel *emptyState(const QString &title, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(u"meetingMinuteDetailEmptyState"_s);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Laid out as a document: its lines are as tall as the glyphs of every
    // script in them (Burmese stacks above and below the Latin line).
    label->setTextFormat(Qt::RichText);
    // The label reads its text as rich text, so a title or text with "<" or "&" in it would be
    // taken for markup if it were not escaped.
    QString html = title.toHtmlEscaped();
    if (!text.isEmpty())
        html += u"<br><br>"_s + text.toHtmlEscaped();
    label->setText(html);
    label->setFont(theme().font(theme().text.bodyMedium));
    // A centred widget gets its size hint, not its height for its width.
    const int width = keyNoteMetrics(theme()).emptyTextWidth;
    label->setFixedWidth(width);
    label->setMinimumHeight(label->heightForWidth(width));
    return label;
}

} // namespace

// ---- Transcript paragraphs ------------------------------------------------

TranscriptParagraphs::TranscriptParagraphs(QWidget *parent)
    : QWidget(parent)
    , m_area(new QTextBrowser(this))
{
    setObjectName(u"transcriptParagraphs"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area);
    m_area->setObjectName(u"transcriptParagraphsArea"_s);
    m_area->setFrameShape(QFrame::NoFrame);
    // A followed link would make the browser load another source in place of the transcript.
    m_area->setOpenLinks(false);
    m_area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Splits at blank lines, where a line of spaces counts as blank and several in a row make one gap.
// For example, "a\n\n \nb\nc" gives "a" and "b\nc". Empty pieces are dropped, so a text of white
// space gives an empty list.
QStringList TranscriptParagraphs::paragraphsOf(const QString &text)
{
    static const QRegularExpression blankLine(u"\\n\\s*\\n"_s);
    QStringList paragraphs;
    for (const QString &piece : text.split(blankLine)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            paragraphs.append(trimmed);
    }
    return paragraphs;
}

void TranscriptParagraphs::setTranscript(const QString &text)
{
    // The text takes the palette's colours, so a change of theme needs no
    // new document.
    const AppTheme &look = theme();
    QPalette palette = m_area->palette();
    palette.setColor(QPalette::Base, look.scheme.surface);
    palette.setColor(QPalette::Text, look.colors.primaryText);
    m_area->setPalette(palette);
    // An empty document still counts one character, its closing paragraph mark. The second test
    // therefore lets the first call build a document even when its text is empty and equals the
    // initial m_text.
    if (text == m_text && m_area->document()->characterCount() > 1)
        return;
    m_text = text;
    const QStringList paragraphs = paragraphsOf(text);
    m_paragraphs = paragraphs.size();
    const AppTheme &t = theme();
    // Filled before the area holds it: the area then lays it out once, as
    // far as it shows, where filling its own document laid out all of it.
    auto *document = new QTextDocument(m_area);
    document->setDefaultFont(t.font(t.text.bodyMedium));
    QTextCursor cursor(document);
    QTextBlockFormat format;
    format.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
    format.setBottomMargin(t.spacing.md);
    const QTextCharFormat chars;
    // One edit: the layout follows once at the end, not after each paragraph.
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // A new document already has one empty block. The first paragraph takes it, since
        // inserting a block here would leave an empty line on top.
        if (i == 0)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        // A single line break stays inside its paragraph.
        QString paragraph = paragraphs.at(i);
        paragraph.replace(u'\n', QChar::LineSeparator);
        cursor.insertText(paragraph, chars);
    }
    cursor.endEditBlock();
    // The area deletes its first document itself; an earlier one made here
    // goes now rather than with the widget.
    const QPointer<QTextDocument> previous(m_area->document());
    // The pointer to the former document was taken before this call because the area may delete
    // that document in it; the QPointer then turns null and the delete below is skipped.
    m_area->setDocument(document);
    if (previous && previous->parent() == m_area)
        delete previous.data();
    fitHeight();
}

// The width decides where lines wrap, so the height has to be worked out again after each change
// of size.
void TranscriptParagraphs::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

void TranscriptParagraphs::setScrollsItself(bool scrolls)
{
    m_scrollsItself = scrolls;
    m_area->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Clears the height an earlier fitHeight may have set. In scrolling mode fitHeight returns
    // early and would leave the area as tall as its whole text.
    m_area->setMinimumHeight(0);
    setSizePolicy(QSizePolicy::Preferred,
                  scrolls ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    fitHeight();
}

void TranscriptParagraphs::fitHeight()
{
    // A long transcript scrolls in its own area: the text is then laid out
    // as far as it is seen and the rest a step at a time, where a height for
    // the whole text would lay it all out at once, at every width the
    // surrounding layout tries.
    if (m_scrollsItself)
        return;
    // The outer scroll area scrolls; this area is as tall as its text.
    m_area->document()->setTextWidth(std::max(1, m_area->viewport()->width()));
    // Rounded up so that no part of the last line is cut off: a text height of 120.3 gives 121 + 4
    // = 125.
    const int height = int(std::ceil(m_area->document()->size().height())) + 4;
    // fitHeight runs from resizeEvent, and setting a minimum height asks for a new layout. Leaving
    // an equal height alone keeps the two from setting each other off again.
    if (m_area->minimumHeight() != height)
        m_area->setMinimumHeight(height);
}

// ---- Detail panel ---------------------------------------------------------

MeetingMinuteDetailPanel::MeetingMinuteDetailPanel(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"meetingMinuteDetail"_s);
    const AppTheme &t = theme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(t.spacing.lg, t.spacing.lg, t.spacing.lg, 0);
    outer->setSpacing(t.spacing.sm);
    m_title = new QLabel(this);
    m_title->setObjectName(u"meetingMinuteDetailTitle"_s);
    m_title->setWordWrap(true);
    m_date = new QLabel(this);
    m_date->setObjectName(u"meetingMinuteDetailDate"_s);
    m_titleRow = new QHBoxLayout;
    m_titleRow->addWidget(m_title, 1);
    outer->addLayout(m_titleRow);
    outer->addWidget(m_date);

    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(t.spacing.sm);
    // Render turns a pill's position back into its tab and looks up the label at the same
    // position, so this order has to match both the enum's values and the label list there.
    const QList<std::pair<MeetingMinuteDetailTab, QString>> tabNames{
        {MeetingMinuteDetailTab::keyNote, u"meetingMinuteTabKeyNote"_s},
        {MeetingMinuteDetailTab::transcript, u"meetingMinuteTabTranscript"_s},
        {MeetingMinuteDetailTab::summary, u"meetingMinuteTabSummary"_s}};
    for (const auto &[tab, name] : tabNames) {
        // The labels stay empty here; render fills them in the current language.
        auto *pill = new CommonButton(minuteButtonOptions(QString()),
                                      syncAction([this, tab] { selectTab(tab); }), this);
        pill->setObjectName(name);
        tabs->addWidget(pill);
        m_tabs.append(pill);
    }
    tabs->addStretch(1);
    outer->addLayout(tabs);

    m_body = new QStackedWidget(this);
    m_loading = new QLabel(m_body);
    m_loading->setAlignment(Qt::AlignCenter);
    auto *error = new QWidget(m_body);
    auto *errorLayout = new QVBoxLayout(error);
    m_errorText = new QLabel(error);
    m_errorText->setObjectName(u"meetingMinuteDetailError"_s);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    // Reads the followed id at the time of the press, so the one button serves whichever minute is
    // selected by then. Invalidating the detail discards its failed result, and the subscription
    // made in follow schedules the next render.
    m_retry =
        new CommonButton(minuteButtonOptions(QString()), syncAction([this] {
                             if (m_followedId)
                                 m_container.invalidate(meetingMinuteDetailProvider(*m_followedId));
                         }),
                         error);
    m_retry->setObjectName(u"meetingMinuteDetailRetry"_s);
    errorLayout->addStretch(1);
    errorLayout->addWidget(m_errorText);
    errorLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch(1);
    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(u"meetingMinuteDetailScroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_body->insertWidget(detailLoadingPage, m_loading);
    m_body->insertWidget(detailErrorPage, error);
    m_body->insertWidget(detailContentPage, m_scroll);
    outer->addWidget(m_body, 1);

    CommonButton::Options generate = minuteButtonOptions(QString(), minuteDetailColors().generate);
    generate.leadingIconPath = u"assets/svgs/ai_generate_icon.svg"_s;
    generate.height = meetingMinuteMetrics(theme()).generateHeight;
    generate.width = meetingMinuteMetrics(theme()).generateWidth;
    // Belongs to no layout, because it floats over the content. placeGenerateButton gives it its
    // geometry, and it stays hidden until render finds that it applies.
    m_generate = new CommonButton(generate, syncAction([this] { openSummarizeAllNotes(); }), this);
    m_generate->setObjectName(u"meetingMinuteGenerateAllNote"_s);
    m_generate->hide();

    // Comes last because render touches all the widgets made above. The minute's detail and the
    // translations are missing from this list: follow and render subscribe to them separately,
    // once it is known what is needed.
    m_binding = bindView(
        this, m_container, [this] { render(); }, meetingMinuteListProvider,
        meetingMinuteSelectedIdProvider, meetingMinuteDetailTabProvider,
        meetingMinuteViewerIsOwnerProvider, socketSessionProvider);
}

MeetingMinuteDetailPanel::~MeetingMinuteDetailPanel() = default;

void MeetingMinuteDetailPanel::selectTab(MeetingMinuteDetailTab tab)
{
    // Changes nothing on screen directly; the binding to this provider brings the change back
    // through render.
    m_container.read(meetingMinuteDetailTabProvider.notifier()).setState(tab);
}

// Moves the panel's subscription and its drafts button to another minute, or drops them for none.
// Render calls it each time, so an unchanged id returns at once. It relies on m_shown being set
// already, since it reads hasSummary from there.
void MeetingMinuteDetailPanel::follow(const std::optional<QString> &id)
{
    if (id == m_followedId)
        return;
    // Tells whether a minute was followed until now. From none to A the tab stays as it is, and
    // from A to B the tab is chosen for B; from A to none and then to B it stays again, as the id
    // was cleared in between.
    const bool changed = m_followedId.has_value();
    m_followedId = id;
    // Ends the old minute's subscription and forgets what was built from it. Until the new minute
    // has loaded, the edit, copy and translate actions find no m_loaded and do nothing, so they
    // cannot act on the minute just left.
    m_detail.reset();
    m_loaded.reset();
    m_builtTab.reset();
    delete m_drafts;
    m_drafts = nullptr;
    if (!id)
        return;
    m_drafts = new MeetingMinuteDraftsButton(m_container, *id, this);
    m_titleRow->addWidget(m_drafts, 0, Qt::AlignTop);
    // Another minute opens on its summary when it has one; the first one
    // shown keeps the tab the panel opened with.
    if (changed && m_shown) {
        selectTab(m_shown->hasSummary ? MeetingMinuteDetailTab::summary
                                      : MeetingMinuteDetailTab::keyNote);
    }
    // The callback ignores the value and only schedules a render, which reads the current one from
    // the container.
    m_detail.emplace(
        m_container.listen(meetingMinuteDetailProvider(*id),
                           [this](const AsyncValue<MeetingMinute> &) { m_binding.schedule(); }));
}

// Works from the outside in: selection, title and date from the list entry, then the detail, then
// the content. The early returns leave the later parts alone, so each of them hides the generate
// button itself.
void MeetingMinuteDetailPanel::render()
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const MeetingMinuteListState &list = m_container.read(meetingMinuteListProvider);
    m_shown = selectedMeetingMinute(list, m_container.read(meetingMinuteSelectedIdProvider));
    follow(m_shown ? std::optional<QString>(m_shown->id) : std::nullopt);
    // Has to be read after follow, which may just have chosen another tab for the new minute.
    const MeetingMinuteDetailTab tab = m_container.read(meetingMinuteDetailTabProvider);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, t.scheme.surface);
    palette.setColor(QPalette::WindowText, t.colors.primaryText);
    setPalette(palette);
    setAutoFillBackground(true);

    const QList<QString> tabLabels{l10n.minutesTabKeyNote(), l10n.minutesTabTranscript(),
                                   l10n.minutesTabSummary()};
    for (int i = 0; i < m_tabs.size(); ++i) {
        const auto pillTab = MeetingMinuteDetailTab(i);
        m_tabs.at(i)->setLabel(tabLabels.at(i));
        CommonButton::Options options = m_tabs.at(i)->options();
        (void)options;
        m_tabs.at(i)->setProperty("selected", pillTab == tab);
        // The current tab's pill is disabled, so pressing it cannot select the same tab again.
        m_tabs.at(i)->setEnabled(pillTab != tab);
    }
    // Without a selected minute the loading page serves as an empty page, with its text cleared.
    if (!m_shown) {
        m_title->clear();
        m_date->clear();
        m_body->setCurrentIndex(detailLoadingPage);
        m_loading->clear();
        m_generate->hide();
        return;
    }
    // The title and the date come from the list entry, so they are there before the detail has
    // loaded.
    m_title->setText(m_shown->title.isEmpty() ? l10n.minutesUntitled() : m_shown->title);
    m_title->setFont(meetingMinuteFont(t, t.text.subtitle, QFont::Bold));
    const QLocale locale(l10n.localeName());
    m_date->setText(l10n.minutesFullTranscriptOn(
        m_shown->hasKnownTime()
            ? locale.toString(meetingMinuteLocalDay(m_shown->meetingAt), u"d MMM yyyy"_s)
            : l10n.minutesNoTime()));
    m_date->setFont(t.font(t.text.caption));

    const AsyncValue<MeetingMinute> &detail =
        m_container.read(meetingMinuteDetailProvider(m_shown->id));
    // A detail that still has a value goes on to the content even while it reloads or after an
    // error. Without one, an error counts only once loading has ended, so a retry shows the
    // loading page again.
    if (!detail.hasValue()) {
        m_generate->hide();
        if (detail.hasError() && !detail.isLoading()) {
            m_body->setCurrentIndex(detailErrorPage);
            m_errorText->setText(detail.error().value_or(QString()));
            m_retry->setLabel(l10n.minutesRetry());
        } else {
            m_body->setCurrentIndex(detailLoadingPage);
            m_loading->setText(u"…"_s);
        }
        return;
    }
    const MeetingMinute &minute = *detail.value();
    // Decides on the edit entries in both text menus and on both generate buttons.
    const bool mayEdit =
        viewerCanGenerateAllNote(m_container.read(socketSessionProvider).userId,
                                 m_container.read(meetingMinuteViewerIsOwnerProvider), minute);
    // Stays at its default on the key note tab, so a translation arriving there does not rebuild
    // the cards.
    TextTranslationView translation;
    if (tab != MeetingMinuteDetailTab::keyNote) {
        // Followed once a text tab shows, not before: reading the session's
        // translations starts the translation service.
        if (!m_translations)
            m_translations.emplace(
                m_container.listen(textTranslationProvider,
                                   [this](const TextTranslationState &) { m_binding.schedule(); }));
        const TextTranslationState &translations = m_container.read(textTranslationProvider);
        translation =
            tab == MeetingMinuteDetailTab::transcript
                ? translations.viewFor(minute.transcript, transcriptTranslationKey(minute.id))
                : translations.viewFor(minute.aiSummary, summaryTranslationKey(minute.id));
    }
    // Render runs for many changes that do not touch the content, such as a new title on another
    // minute in the list. Without this comparison each of them would throw away the cards, the
    // player and the text selection. After a switch to another minute m_loaded is empty, which
    // forces a build.
    if (!m_loaded || *m_loaded != minute || m_builtTab != tab || m_builtMayEdit != mayEdit ||
        m_builtTranslation != translation) {
        m_loaded = minute;
        m_builtTab = tab;
        m_builtMayEdit = mayEdit;
        m_builtTranslation = translation;
        rebuildContent(minute, tab, mayEdit, translation);
    }
    m_body->setCurrentIndex(detailContentPage);
    m_generate->setLabel(l10n.minutesAiGenerateAllNote());
    // Limited to the key note tab; an empty summary has a generate button of its own in its
    // content.
    m_generate->setVisible(mayEdit && tab == MeetingMinuteDetailTab::keyNote &&
                           !membersWithKeyNote(minute).isEmpty());
    // Comes after the label is set, because the button's size hint depends on it.
    placeGenerateButton();
}

// Builds the tab's content as a new widget beside the old one and swaps them at the end. The
// pointers into the old content are cleared at the start, as it is deleted in the swap.
void MeetingMinuteDetailPanel::rebuildContent(const MeetingMinute &minute,
                                              MeetingMinuteDetailTab tab, bool mayEdit,
                                              const TextTranslationView &translation)
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // Taken before the swap and set again after it, where the scroll bar limits it to the range it
    // then has.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    m_content = new QWidget;
    m_transcript = nullptr;
    m_player = nullptr;
    m_keyNoteCards.clear();
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, t.spacing.md, 0, t.spacing.md);
    layout->setSpacing(meetingMinuteMetrics(t).cardGap);
    // Makes a menu without a parent, which textBlock then adopts. Translate and copy are always
    // offered, edit only to those who may change the text.
    const auto menuFor = [&](const QString &name, bool withEdit,
                             std::function<void(TextAction)> act) {
        QList<CommonPopupMenuEntry> entries;
        if (withEdit)
            entries.append({QVariant::fromValue(int(TextAction::edit)), l10n.minutesEdit(),
                            u"assets/svgs/edit.svg"_s, std::nullopt});
        entries.append({QVariant::fromValue(int(TextAction::translate)), l10n.minutesTranslate(),
                        u"assets/svgs/translate_icon.svg"_s, std::nullopt});
        entries.append({QVariant::fromValue(int(TextAction::copy)), l10n.minutesCopy(),
                        u"assets/svgs/copy_icon.svg"_s, std::nullopt});
        CommonPopupMenuButton::Options options;
        options.entries = entries;
        // Holds its own copy of the handler, because the menu outlives this call.
        options.onSelected = [act](const QVariant &value) { act(TextAction(value.toInt())); };
        auto *menu = new CommonPopupMenuButton(options);
        menu->setObjectName(name);
        return menu;
    };
    // The translation is shown unless the user asked for the original again.
    const bool showTranslation = translation.translation && !translation.showingOriginal;
    // Returns null while there is no translation, and textBlock then leaves the toggle out. The
    // label names the text a press brings up, not the one on screen.
    const auto toggleFor = [&](const QString &name, const QString &key) -> QWidget * {
        if (!translation.translation)
            return nullptr;
        auto *toggle = new CommonButton(
            minuteButtonOptions(translation.showingOriginal ? l10n.minutesShowTranslated()
                                                            : l10n.minutesShowOriginal(),
                                t.scheme.surface, t.colors.brand),
            syncAction([this, key] {
                m_container.read(textTranslationProvider.notifier()).toggleOriginal(key);
            }));
        toggle->setObjectName(name);
        return toggle;
    };

    const QList<MeetingMinuteMember> notes = membersWithKeyNote(minute);
    switch (tab) {
    case MeetingMinuteDetailTab::keyNote:
        if (notes.isEmpty()) {
            layout->addStretch(1);
            layout->addWidget(emptyState(l10n.minutesNoKeyNotesYet(),
                                         l10n.minutesKeyNotesAppearHere(), m_content),
                              0, Qt::AlignHCenter);
            layout->addStretch(1);
            break;
        }
        for (const MeetingMinuteMember &member : notes) {
            auto *card =
                new MemberKeyNoteCard(m_container, minute.id, minute.title, member, m_content);
            m_keyNoteCards.append(card);
            layout->addWidget(card);
        }
        // Room under the last card for the floating button.
        layout->addSpacing(meetingMinuteMetrics(t).generateRoom);
        layout->addStretch(1);
        break;
    case MeetingMinuteDetailTab::transcript:
        if (minute.hasRecording) {
            m_player = new MeetingMinuteAudioPlayer(m_container, minute.id, minute.recordingUrls,
                                                    minute.recordingDuration, m_content);
            layout->addWidget(m_player);
            if (!minute.transcript.trimmed().isEmpty())
                layout->addSpacing(meetingMinuteMetrics(t).playerGap);
        }
        // A transcript of only white space counts as none. The stretch in the other branch then
        // keeps the player at the top.
        if (!minute.transcript.trimmed().isEmpty()) {
            m_transcript = new TranscriptParagraphs;
            // Has to come before the text is set: setTranscript ends in fitHeight, which would
            // otherwise lay out the whole transcript once just to measure it.
            m_transcript->setScrollsItself(true);
            m_transcript->setTranscript(showTranslation ? translation.translation->translatedText
                                                        : minute.transcript);
            // The stretch of 1 gives the block the height left under the player, and the
            // transcript scrolls within it.
            layout->addWidget(textBlock(m_transcript,
                                        menuFor(u"meetingMinuteTranscriptMenu"_s, mayEdit,
                                                [this](TextAction action) {
                                                    if (action == TextAction::edit)
                                                        openEditTranscript();
                                                    else if (action == TextAction::translate)
                                                        translateText(
                                                            MeetingMinuteDetailTab::transcript);
                                                    else
                                                        copyTranscript();
                                                }),
                                        toggleFor(u"meetingMinuteTranscriptTranslateToggle"_s,
                                                  transcriptTranslationKey(minute.id)),
                                        m_content),
                              1);
        } else {
            layout->addStretch(1);
        }
        break;
    case MeetingMinuteDetailTab::summary:
        if (minute.aiSummary.trimmed().isEmpty()) {
            layout->addStretch(1);
            layout->addWidget(emptyState(l10n.minutesNoSummaryYet(), QString(), m_content), 0,
                              Qt::AlignHCenter);
            // The same two conditions as for the floating button: the right to edit and at least
            // one key note to summarize.
            if (mayEdit && !notes.isEmpty()) {
                CommonButton::Options generate = minuteButtonOptions(
                    l10n.minutesAiGenerateAllNote(), minuteDetailColors().generate, std::nullopt,
                    meetingMinuteMetrics(theme()).generateWidth);
                generate.height = meetingMinuteMetrics(theme()).generateHeight;
                auto *button = new CommonButton(
                    generate, syncAction([this] { openSummarizeAllNotes(); }), m_content);
                button->setObjectName(u"meetingMinuteSummaryEmptyGenerate"_s);
                layout->addWidget(button, 0, Qt::AlignHCenter);
            }
            layout->addStretch(1);
            break;
        }
        {
            auto *summary = new SummaryView;
            summary->setObjectName(u"meetingMinuteSummaryView"_s);
            summary->setSummary(showTranslation ? translation.translation->translatedText
                                                : minute.aiSummary);
            summary->flush();
            layout->addWidget(textBlock(summary,
                                        menuFor(u"meetingMinuteSummaryMenu"_s, mayEdit,
                                                [this](TextAction action) {
                                                    if (action == TextAction::edit)
                                                        openEditSummary();
                                                    else if (action == TextAction::translate)
                                                        translateText(
                                                            MeetingMinuteDetailTab::summary);
                                                    else
                                                        copySummary();
                                                }),
                                        toggleFor(u"meetingMinuteSummaryTranslateToggle"_s,
                                                  summaryTranslationKey(minute.id)),
                                        m_content));
            layout->addStretch(1);
        }
        break;
    }
    // Child widgets inherit this text colour unless they set one of their own.
    QPalette accent = m_content->palette();
    accent.setColor(QPalette::WindowText, t.colors.primaryText);
    m_content->setPalette(accent);
    // takeWidget hands the old content over to the caller, so it has to be deleted here; on the
    // first build it returns null, which delete accepts. The scroll area owns the new content from
    // setWidget on.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(m_content);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

void MeetingMinuteDetailPanel::openSummarizeAllNotes()
{
    if (!m_loaded)
        return;
    // The panel and the minute are passed as parameters, not captured. Parameters are copied into
    // the coroutine and last until it ends, whereas this lambda object is gone after the
    // statement. The sheet therefore keeps working with the minute as it was at the press, even if
    // a reload replaces m_loaded.
    startDetached([](QPointer<MeetingMinuteDetailPanel> self,
                     MeetingMinute minute) -> QCoro::Task<> {
        if (!self)
            co_return;
        auto shown = showSummarizeAllNotesSheet(self, self->m_container, minute.members, minute.id);
        (void)co_await std::move(shown);
    }(QPointer(this), *m_loaded));
}

void MeetingMinuteDetailPanel::openEditSummary()
{
    if (!m_loaded)
        return;
    // Edits the stored summary, even while its translation is on screen.
    startDetached(showEditSummarySheet(this, m_container, m_loaded->aiSummary, m_loaded->id));
}

void MeetingMinuteDetailPanel::openEditTranscript()
{
    if (!m_loaded)
        return;
    // Passes on the original transcript, not a translation, together with the recording's length
    // in whole seconds.
    startDetached(showEditTranscriptSheet(this, m_container, m_loaded->transcript, m_loaded->id,
                                          qint64(m_loaded->recordingDuration.count())));
}

void MeetingMinuteDetailPanel::copySummary()
{
    if (m_loaded)
        copyUntranslated(m_loaded->aiSummary);
}

void MeetingMinuteDetailPanel::copyTranscript()
{
    if (m_loaded)
        copyUntranslated(m_loaded->transcript);
}

void MeetingMinuteDetailPanel::copyUntranslated(const QString &text)
{
    // A blank text leaves the clipboard as it was and shows no toast.
    if (text.trimmed().isEmpty())
        return;
    QApplication::clipboard()->setText(text);
    AppToast::show(AppLocalizations::of(this).minutesCopied(), minuteToast(false));
}

// Sends the original text off under its key. The result does not come back here: it reaches the
// panel through the translation provider, where render looks it up under the same key.
void MeetingMinuteDetailPanel::translateText(MeetingMinuteDetailTab tab)
{
    if (!m_loaded || tab == MeetingMinuteDetailTab::keyNote)
        return;
    const bool transcript = tab == MeetingMinuteDetailTab::transcript;
    m_container.read(meetingMinuteTranslateProvider)(
        this,
        transcript ? transcriptTranslationKey(m_loaded->id) : summaryTranslationKey(m_loaded->id),
        transcript ? m_loaded->transcript : m_loaded->aiSummary);
}

// The prefix keeps a minute's two texts apart: for the id "42" the keys are "transcript:42" and
// "summary:42". Render, the toggle and translateText all have to use these functions, or they
// would miss each other's entries.
QString MeetingMinuteDetailPanel::transcriptTranslationKey(const QString &minuteId)
{
    return u"transcript:"_s + minuteId;
}

QString MeetingMinuteDetailPanel::summaryTranslationKey(const QString &minuteId)
{
    return u"summary:"_s + minuteId;
}

void MeetingMinuteDetailPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout moves the floating button, so it has to follow the panel's size from here.
    placeGenerateButton();
}

void MeetingMinuteDetailPanel::placeGenerateButton()
{
    const MeetingMinuteMetrics metrics = meetingMinuteMetrics(theme());
    // The configured size is a minimum; a longer label makes the button grow.
    const QSize size =
        m_generate->sizeHint().expandedTo(QSize(metrics.generateWidth, metrics.generateHeight));
    // Beside the list it keeps its width at the right; alone on a narrow
    // window it stretches between the side margins.
    const int side = theme().spacing.lg;
    // On a narrow window with side margins of 16, a panel 300 wide gives a button 268 wide
    // starting at 16. The lower bound of 1 keeps the width positive when the panel is narrower
    // than its margins.
    const QRect place =
        ScreenSizeUtil::isDesktopSize(this)
            ? QRect(width() - size.width() - metrics.generateRight,
                    height() - size.height() - metrics.generateBottom, size.width(), size.height())
            : QRect(side, height() - size.height() - metrics.generateBottom,
                    std::max(1, width() - 2 * side), size.height());
    if (m_generate->geometry() != place)
        m_generate->setGeometry(place);
    // Widgets made later lie on top of earlier siblings, and follow makes a new drafts button for
    // each minute, so the button is brought back to the front.
    m_generate->raise();
}

} // namespace tavrin

#include "moc_meeting_minute_detail_panel.cpp"
