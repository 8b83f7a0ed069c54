#pragma once

#include "features/meeting_minutes/domain/meeting_minute.h"
#include "shared/states/view_binding.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tavrin {

class CommonButton;
class CommonPopupMenuButton;
class ProviderContainer;

/// One member's key note in a minute's Key Note tab: the author's picture and
/// name, the note (its preview, at most eight lines, while a shortened note is
/// collapsed; the whole note, fetched once, when expanded), its translation,
/// and a menu to translate and copy it, and for the author to edit it or have
/// it summarised.
class MemberKeyNoteCard final : public QWidget {
    Q_OBJECT
public:
    MemberKeyNoteCard(ProviderContainer &container, QString minuteId, QString minuteTitle,
                      MeetingMinuteMember member, QWidget *parent = nullptr);
    ~MemberKeyNoteCard() override;

    [[nodiscard]] const MeetingMinuteMember &member() const { return m_member; }
    [[nodiscard]] bool isExpanded() const { return m_expanded; }
    [[nodiscard]] bool isOwnNote() const;
    /// The note as text: the whole note once known, else what the minute carries.
    [[nodiscard]] QString readableText() const;
    /// "keynote:" + minute id + ":" + member id.
    [[nodiscard]] QString translationKey() const;
    /// What the body shows now (the translation or the note as delta JSON).
    [[nodiscard]] QString shownText() const { return m_shownText; }
    [[nodiscard]] CommonPopupMenuButton *menuButton() const { return m_menu; }

    void toggleExpanded();
    void openEditor();
    void translate();
    QCoro::Task<> copy();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    [[nodiscard]] std::optional<QString> fullNote() const;
    [[nodiscard]] bool memberNoteLoading() const;

    ProviderContainer &m_container;
    QString m_minuteId;
    QString m_minuteTitle;
    MeetingMinuteMember m_member;
    bool m_expanded = false;
    QLabel *m_name;
    QHBoxLayout *m_menuHost;
    std::optional<QString> m_shownError;
    CommonPopupMenuButton *m_menu = nullptr;
    bool m_menuForOwner = false;
    CommonButton *m_translateToggle;
    QVBoxLayout *m_bodyLayout;
    QWidget *m_body = nullptr;
    QString m_shownText;
    std::optional<int> m_shownLines;
    CommonButton *m_seeMore;
    ViewBinding m_binding;
};

} // namespace tavrin
