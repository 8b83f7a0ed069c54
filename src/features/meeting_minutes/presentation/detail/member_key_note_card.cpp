/*
 * Shows one member's key note and keeps it in step with the translations, the socket session and,
 * for a shortened note, the fetch of the whole text. The constructor lays out the fixed widgets
 * once; render() makes or replaces the menu and the body, whose kind depends on the state. User
 * actions leave the widgets alone: they call a notifier or flip m_expanded, and the binding brings
 * render() round again. The whole note is held by a provider keyed by minute and member id, so
 * expanding, copying and translating all read the same copy.
 */
#include "features/meeting_minutes/presentation/detail/member_key_note_card.h"

#include "core/async/detached_task.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/provider_container.h"
#include "features/ai_settings/domain/text_translation.h"
#include "features/meeting_minutes/domain/member_key_note_notifier.h"
#include "features/meeting_minutes/presentation/detail/key_note_metrics.h"
#include "features/meeting_minutes/presentation/detail/key_note_ports.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/message_body/delta_content.h"
#include "shared/theme/minute_detail_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/rich_text/delta_text.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The values travel as ints inside the menu entries' QVariant and are cast back in onSelected.
enum class KeyNoteMenuAction : quint8 { summarizeAi, edit, translate, copy };

// Applies only to a shortened note that is neither expanded nor shown as a translation.
constexpr int kKeyNoteCollapsedLines = 8;

/// FNV-1a over the id's UTF-16 units: the same colour on every card and run.
QColor keyNoteNameColor(const QString &memberId)
{
    // The quint32 product wraps modulo 2^32, as FNV-1a expects. For the id "a" the hash ends at
    // 3826002220, and with a palette of 8 colours that picks index 4. An empty id keeps the start
    // value and still gets a colour.
    quint32 hash = 2166136261u;
    for (const QChar c : memberId) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    const QList<QColor> &palette = minuteDetailColors().memberNames;
    // The remainder is taken unsigned, before the cast to int, so the index can't be negative. The
    // palette must hold at least one colour, or this divides by zero.
    return palette.at(int(hash % quint32(palette.size())));
}

} // namespace

// render() dereferences the name label, both text buttons and the two layouts, so the binding that
// calls it is made last, after they all exist.
MemberKeyNoteCard::MemberKeyNoteCard(ProviderContainer &container, QString minuteId,
                                     QString minuteTitle, MeetingMinuteMember member,
                                     QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_minuteId(std::move(minuteId))
    , m_minuteTitle(std::move(minuteTitle))
    , m_member(std::move(member))
{
    // From here on the code reads m_member: the parameter `member` has been moved from.
    setObjectName(u"meetingMinuteKeyNote_"_s + m_member.user.id);
    const AppTheme &t = theme();
    const MinuteDetailColors colors = minuteDetailColors();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(t.spacing.md, t.spacing.sm, t.spacing.md, t.spacing.md);
    outer->setSpacing(t.spacing.sm);

    auto *header = new QHBoxLayout;
    header->setSpacing(t.spacing.sm);
    CommonCachedAvatar::Options avatar;
    avatar.profile = m_member.user.profile;
    avatar.radius = keyNoteMetrics(t).avatarRadius;
    avatar.userName = m_member.user.name;
    avatar.backgroundColor =
        t.isDark() ? colors.avatarBackgroundDark : colors.avatarBackgroundLight;
    avatar.initialColor = t.isDark() ? colors.avatarLetterDark : colors.avatarLetterLight;
    header->addWidget(new CommonCachedAvatar(m_container, avatar, this));
    m_name = new QLabel(this);
    m_name->setObjectName(u"keyNoteMemberName"_s);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(meetingMinuteFont(t, t.text.labelLarge, QFont::DemiBold));
    QPalette namePalette = m_name->palette();
    namePalette.setColor(QPalette::WindowText, keyNoteNameColor(m_member.user.id));
    m_name->setPalette(namePalette);
    header->addWidget(m_name, 1);
    outer->addLayout(header);
    // Kept so that render() can append the menu after the name, whose stretch pushes it to the
    // right edge.
    m_menuHost = header;

    // Text buttons: the brand colour on the card's surface.
    const CommonButton::Options textButton =
        minuteButtonOptions(QString(), t.scheme.surface, t.colors.brand);
    // Created without a label; render() sets the wording and hides the button while there is no
    // translation to switch to.
    m_translateToggle = new CommonButton(
        textButton, syncAction([this] {
            m_container.read(textTranslationProvider.notifier()).toggleOriginal(translationKey());
        }),
        this);
    m_translateToggle->setObjectName(u"keyNoteTranslateToggle"_s);
    outer->addWidget(m_translateToggle, 0, Qt::AlignLeft);

    // An empty slot between the toggle and "See more". render() deletes and recreates the body,
    // and this layout keeps the new one in the same place.
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_bodyLayout);

    m_seeMore = new CommonButton(textButton, syncAction([this] { toggleExpanded(); }), this);
    m_seeMore->setObjectName(u"keyNoteSeeMore"_s);
    outer->addWidget(m_seeMore, 0, Qt::AlignLeft);

    // Only a shortened note has a fetch to follow. A note that came whole is already in m_member,
    // so its card doesn't watch the member note provider.
    if (m_member.isTruncated) {
        m_binding = bindView(
            this, m_container, [this] { render(); }, textTranslationProvider, socketSessionProvider,
            memberKeyNoteNotifierProvider(MemberKeyNoteKey{m_minuteId, m_member.user.id}));
    } else {
        m_binding = bindView(
            this, m_container, [this] { render(); }, textTranslationProvider,
            socketSessionProvider);
    }
}

MemberKeyNoteCard::~MemberKeyNoteCard() = default;

void MemberKeyNoteCard::paintEvent(QPaintEvent *)
{
    paintMinuteCard(*this, theme().scheme.surface);
}

bool MemberKeyNoteCard::isOwnNote() const
{
    // A missing or empty viewer id never counts as the author, even if the member's id were empty
    // too.
    const std::optional<QString> viewer = m_container.read(socketSessionProvider).userId;
    return viewer && !viewer->isEmpty() && *viewer == m_member.user.id;
}

QString MemberKeyNoteCard::translationKey() const
{
    // Minute "m1" and member "u2" give "keynote:m1:u2". Translating, looking the translation up
    // and toggling the original all use this key, so its form must be the same for the three.
    return u"keynote:"_s + m_minuteId + u':' + m_member.user.id;
}

// Empty in two cases: the note was never shortened, or the whole text has not arrived yet. Callers
// tell them apart by checking isTruncated themselves.
std::optional<QString> MemberKeyNoteCard::fullNote() const
{
    if (!m_member.isTruncated)
        return std::nullopt;
    return m_container
        .read(memberKeyNoteNotifierProvider(MemberKeyNoteKey{m_minuteId, m_member.user.id}))
        .fullKeyNote;
}

bool MemberKeyNoteCard::memberNoteLoading() const
{
    return m_member.isTruncated &&
           m_container
               .read(memberKeyNoteNotifierProvider(MemberKeyNoteKey{m_minuteId, m_member.user.id}))
               .isLoading;
}

QString MemberKeyNoteCard::readableText() const
{
    if (!m_member.isTruncated)
        return deltaToReadableText(m_member.keyNote);
    if (const std::optional<QString> full = fullNote())
        return deltaToReadableText(*full);
    // Until the whole note is known only the preview can be read, so a translation asked for now
    // covers just that part.
    return deltaToReadableText(deltaPreviewText(m_member.keyNote));
}

void MemberKeyNoteCard::toggleExpanded()
{
    // A click while the fetch runs is ignored, so the card can't collapse or start a second fetch
    // halfway through.
    if (memberNoteLoading())
        return;
    m_expanded = !m_expanded;
    if (m_expanded && m_member.isTruncated) {
        // Nothing waits for the fetch here: its result or error reaches render() through the
        // provider the binding watches.
        startDetached(
            m_container
                .read(memberKeyNoteNotifierProvider(MemberKeyNoteKey{m_minuteId, m_member.user.id})
                          .notifier())
                .fetch());
    }
    // m_expanded is a plain member that no provider reports, so the repaint has to be asked for by
    // hand.
    m_binding.schedule();
}

void MemberKeyNoteCard::openEditor()
{
    // The opener is itself a provider's value, so this card doesn't depend on the editor sheet's
    // class.
    const MeetingKeyNoteSheetOpener open = m_container.read(meetingKeyNoteSheetProvider);
    startDetached(open(this, m_container, m_minuteId, m_minuteTitle));
}

void MemberKeyNoteCard::translate()
{
    // Sends the text as it reads now. render() later looks the translation up with readableText()
    // and the same key.
    m_container.read(meetingMinuteTranslateProvider)(this, translationKey(), readableText());
}

// Copies the whole note, never the preview: a shortened note is fetched first if it isn't known
// yet, without expanding the card. The original is copied even while a translation is shown.
QCoro::Task<> MemberKeyNoteCard::copy()
{
    QString text;
    if (!m_member.isTruncated) {
        text = readableText();
    } else {
        // The card may be deleted while the fetch is awaited. The container reference and the key
        // are therefore kept as locals of the coroutine, and `self` is checked before anything
        // touches the card again.
        const QPointer<MemberKeyNoteCard> self(this);
        ProviderContainer &container = m_container;
        const MemberKeyNoteKey key{m_minuteId, m_member.user.id};
        if (!container.read(memberKeyNoteNotifierProvider(key)).fullKeyNote) {
            auto fetching = container.read(memberKeyNoteNotifierProvider(key).notifier()).fetch();
            co_await std::move(fetching);
            if (!self)
                co_return;
        }
        // Read again because the fetch reports through the provider's state. If the text is still
        // missing, nothing is copied, and an error in that state is told by render().
        const std::optional<QString> full =
            container.read(memberKeyNoteNotifierProvider(key)).fullKeyNote;
        if (!full)
            co_return;
        text = deltaToReadableText(*full);
    }
    // A blank note leaves the clipboard as it was and shows no toast.
    if (text.trimmed().isEmpty())
        co_return;
    QApplication::clipboard()->setText(text);
    AppToast::show(AppLocalizations::of(this).minutesCopied(), minuteToast(false));
}

void MemberKeyNoteCard::render()
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    m_name->setText(m_member.user.name);

    const bool own = isOwnNote();
    // The menu is rebuilt only on the first pass or when ownership changes, for example when the
    // session's user id becomes known and two entries become four. Other renders keep the existing
    // button.
    if (!m_menu || m_menuForOwner != own) {
        delete m_menu;
        QList<CommonPopupMenuEntry> entries;
        if (own) {
            entries.append({QVariant::fromValue(int(KeyNoteMenuAction::summarizeAi)),
                            l10n.minutesSummarizeAi(), u"assets/svgs/summarize_note_icon.svg"_s,
                            std::nullopt});
            entries.append({QVariant::fromValue(int(KeyNoteMenuAction::edit)), l10n.minutesEdit(),
                            u"assets/svgs/edit.svg"_s, std::nullopt});
        }
        entries.append({QVariant::fromValue(int(KeyNoteMenuAction::translate)),
                        l10n.minutesTranslate(), u"assets/svgs/translate_icon.svg"_s,
                        std::nullopt});
        entries.append({QVariant::fromValue(int(KeyNoteMenuAction::copy)), l10n.minutesCopy(),
                        u"assets/svgs/copy_icon.svg"_s, std::nullopt});
        CommonPopupMenuButton::Options options;
        options.entries = entries;
        options.onSelected = [this](const QVariant &value) {
            switch (KeyNoteMenuAction(value.toInt())) {
            // Summarising has no handler of its own: it falls through and opens the same editor as
            // "Edit".
            case KeyNoteMenuAction::summarizeAi:
            case KeyNoteMenuAction::edit: openEditor(); break;
            case KeyNoteMenuAction::translate: translate(); break;
            case KeyNoteMenuAction::copy: startDetached(copy()); break;
            }
        };
        m_menu = new CommonPopupMenuButton(options, this);
        m_menu->setObjectName(u"keyNoteMenu"_s);
        m_menuHost->addWidget(m_menu);
        m_menuForOwner = own;
    }

    if (m_member.isTruncated) {
        const MemberKeyNoteKey key{m_minuteId, m_member.user.id};
        const MemberKeyNoteState &note = m_container.read(memberKeyNoteNotifierProvider(key));
        // Told once; the card keeps the preview and expanding again retries.
        if (note.error && note.error != m_shownError) {
            // Recorded before the toast and clearError(), so a render that still sees this error
            // stays silent. Once the state has no error the record is dropped, and the same error
            // can be told again after another try.
            m_shownError = note.error;
            // Set before the body is worked out below, so this same pass goes back to the
            // collapsed preview.
            m_expanded = false;
            AppToast::show(AppLocalizationsExt::resolve_api_error(l10n, *note.error),
                           minuteToast(true));
            m_container.read(memberKeyNoteNotifierProvider(key).notifier()).clearError();
        } else if (!note.error) {
            m_shownError.reset();
        }
    }

    const TextTranslationView translation =
        m_container.read(textTranslationProvider).viewFor(readableText(), translationKey());
    // A translation wins over both the preview and the whole note until the user switches back to
    // the original.
    const bool showTranslation = translation.translation && !translation.showingOriginal;
    m_translateToggle->setVisible(translation.translation.has_value());
    m_translateToggle->setLabel(translation.showingOriginal ? l10n.minutesShowTranslated()
                                                            : l10n.minutesShowOriginal());

    const std::optional<QString> full = fullNote();
    // An expanded note still counts as collapsed until its whole text has arrived. This is also
    // what guarantees that `full` holds a value in the last branch below.
    const bool collapsed = m_member.isTruncated && (!m_expanded || !full);
    QString text;
    std::optional<int> lines;
    if (showTranslation) {
        text = translation.translation->translatedText;
    } else if (!m_member.isTruncated) {
        text = m_member.keyNote;
    } else if (collapsed) {
        text = deltaPreviewText(m_member.keyNote);
    } else {
        text = *full;
    }
    // The limit follows m_expanded alone. Collapsed gives the preview cut at 8 lines, expanded but
    // still loading gives the preview with no limit, and once fetched the whole note is shown with
    // no limit.
    if (!showTranslation && m_member.isTruncated && !m_expanded)
        lines = kKeyNoteCollapsedLines;
    // The body is replaced only if its text, its line limit or its kind changed, so a selection
    // made in a translated label survives unrelated renders. The kind is read from the widget
    // itself: a QLabel means a translation. The null check must stay first, as the last test
    // dereferences m_body.
    if (!m_body || text != m_shownText || lines != m_shownLines ||
        showTranslation != m_body->inherits("QLabel")) {
        // Deleting the widget also takes it out of m_bodyLayout, so the layout holds one body at a
        // time.
        delete m_body;
        if (showTranslation) {
            auto *label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setText(text);
            label->setFont(t.font(TextStyle{13, QFont::Normal, 1.5}));
            m_body = label;
        } else {
            DeltaContentInputs inputs;
            inputs.text = text;
            inputs.style.role = TextStyle{13, QFont::Normal, 1.5};
            inputs.maxLines = lines;
            if (lines)
                inputs.overflow = DeltaOverflow::Ellipsis;
            m_body = new DeltaContent(inputs, this);
        }
        m_body->setObjectName(u"keyNoteBody"_s);
        m_bodyLayout->addWidget(m_body);
        m_shownText = text;
        m_shownLines = lines;
    }

    // Hidden beside a translation, which is shown in full and has nothing to expand.
    const bool seeMore = m_member.isTruncated && !showTranslation;
    m_seeMore->setVisible(seeMore);
    m_seeMore->setLabel(m_expanded ? l10n.minutesSeeLess() : l10n.minutesSeeMore());
    m_seeMore->setLoading(memberNoteLoading());
}

} // namespace tavrin

#include "moc_member_key_note_card.cpp"
