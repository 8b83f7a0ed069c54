#pragma once

#include "core/state/state_provider.h"
#include "core/state/subscription.h"
#include "features/ai_settings/domain/text_translation.h"
#include "features/meeting_minutes/domain/meeting_minute.h"
#include "shared/states/view_binding.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTextBrowser;
class QVBoxLayout;

namespace tavrin {

class CommonButton;
class MeetingMinuteAudioPlayer;
class MeetingMinuteDraftsButton;
class MemberKeyNoteCard;
class ProviderContainer;

enum class MeetingMinuteDetailTab : quint8 { keyNote, transcript, summary };

/// The tab the detail shows; Key Note again once nothing shows it.
extern const StateProvider<MeetingMinuteDetailTab> meetingMinuteDetailTabProvider;

/// A transcript as paragraphs (split at blank lines) in one selectable,
/// read-only area, so a selection and a copy may span paragraphs.
class TranscriptParagraphs final : public QWidget {
    Q_OBJECT
public:
    explicit TranscriptParagraphs(QWidget *parent = nullptr);
    void setTranscript(const QString &text);
    /// Scrolls in its own area rather than growing to its text's height.
    void setScrollsItself(bool scrolls);
    [[nodiscard]] QTextBrowser *area() const { return m_area; }
    [[nodiscard]] qsizetype paragraphCount() const { return m_paragraphs; }
    /// The paragraphs of a transcript: pieces between blank lines, trimmed, none empty.
    [[nodiscard]] static QStringList paragraphsOf(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    QTextBrowser *m_area;
    QString m_text;
    qsizetype m_paragraphs = 0;
    bool m_scrollsItself = false;
};

/// The selected minute beside the list: its title and date, the Key Note,
/// Transcript and Summary tabs over the service's full record, an action
/// menu on each text, and "AI Generate All Note" for its owner or creator.
class MeetingMinuteDetailPanel final : public QWidget {
    Q_OBJECT
public:
    explicit MeetingMinuteDetailPanel(ProviderContainer &container, QWidget *parent = nullptr);
    ~MeetingMinuteDetailPanel() override;

    [[nodiscard]] const std::optional<MeetingMinute> &shownMinute() const { return m_shown; }
    [[nodiscard]] CommonButton *generateButton() const { return m_generate; }
    [[nodiscard]] TranscriptParagraphs *transcript() const { return m_transcript; }
    /// The Transcript tab's player of the recording; null without one.
    [[nodiscard]] MeetingMinuteAudioPlayer *player() const { return m_player; }
    /// The Key Note tab's cards, in the minute's order (none on another tab).
    [[nodiscard]] const QList<MemberKeyNoteCard *> &keyNoteCards() const { return m_keyNoteCards; }
    /// The "Drafts" button of the minute shown; null without one.
    [[nodiscard]] MeetingMinuteDraftsButton *draftsButton() const { return m_drafts; }
    void selectTab(MeetingMinuteDetailTab tab);
    void openSummarizeAllNotes();
    void openEditSummary();
    void openEditTranscript();
    /// Copies the untranslated text, with a toast; nothing for a blank one.
    void copySummary();
    void copyTranscript();
    /// Picks a language and translates the tab's text (transcript or summary).
    void translateText(MeetingMinuteDetailTab tab);
    [[nodiscard]] static QString transcriptTranslationKey(const QString &minuteId);
    [[nodiscard]] static QString summaryTranslationKey(const QString &minuteId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void follow(const std::optional<QString> &id);
    void rebuildContent(const MeetingMinute &minute, MeetingMinuteDetailTab tab, bool mayEdit,
                        const TextTranslationView &translation);
    void copyUntranslated(const QString &text);
    void placeGenerateButton();

    ProviderContainer &m_container;
    QLabel *m_title;
    QHBoxLayout *m_titleRow;
    MeetingMinuteDraftsButton *m_drafts = nullptr;
    QList<MemberKeyNoteCard *> m_keyNoteCards;
    QLabel *m_date;
    QList<CommonButton *> m_tabs;
    QStackedWidget *m_body;
    QLabel *m_loading;
    QLabel *m_errorText;
    CommonButton *m_retry;
    QScrollArea *m_scroll;
    QWidget *m_content = nullptr;
    TranscriptParagraphs *m_transcript = nullptr;
    MeetingMinuteAudioPlayer *m_player = nullptr;
    CommonButton *m_generate;
    std::optional<QString> m_followedId;
    std::optional<Subscription> m_detail;
    std::optional<Subscription> m_translations;
    std::optional<MeetingMinute> m_shown;
    std::optional<MeetingMinute> m_loaded;
    std::optional<MeetingMinuteDetailTab> m_builtTab;
    bool m_builtMayEdit = false;
    TextTranslationView m_builtTranslation;
    ViewBinding m_binding;
};

} // namespace tavrin
