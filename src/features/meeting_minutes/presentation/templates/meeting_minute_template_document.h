#pragma once

#include "features/meeting_minutes/domain/meeting_minute_template.h"
#include "shared/states/view_binding.h"

#include <QScrollArea>
#include <QWidget>

namespace tavrin {

class ProviderContainer;
class TemplateDocumentView;
class UseTemplateControl;

/// One template read as a formatted document on its card: "Use Template" (or
/// the pill) above it, the body for the window's form (the narrow body when
/// the service sent one) drawn in the house style. Scrolls by itself.
class MeetingMinuteTemplateDocument final : public QScrollArea {
    Q_OBJECT
public:
    MeetingMinuteTemplateDocument(ProviderContainer &container, MeetingMinuteTemplate entry,
                                  QWidget *parent = nullptr);
    ~MeetingMinuteTemplateDocument() override;

    [[nodiscard]] const MeetingMinuteTemplate &entry() const { return m_entry; }
    [[nodiscard]] TemplateDocumentView *view() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();

    ProviderContainer &m_container;
    MeetingMinuteTemplate m_entry;
    QWidget *m_card;
    UseTemplateControl *m_button;
    UseTemplateControl *m_pill;
    TemplateDocumentView *m_view;
    QWidget *m_reserve;
    ViewBinding m_binding;
};

/// A narrow window's page of one template: an app bar with its name, the
/// document, and "Use Template" along the bottom.
class MeetingMinuteTemplateDetailPage final : public QWidget {
    Q_OBJECT
public:
    MeetingMinuteTemplateDetailPage(ProviderContainer &container, MeetingMinuteTemplate entry,
                                    QWidget *parent = nullptr);
    ~MeetingMinuteTemplateDetailPage() override;

    [[nodiscard]] MeetingMinuteTemplateDocument *document() const { return m_document; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBar();

    MeetingMinuteTemplateDocument *m_document;
    UseTemplateControl *m_bar;
    ViewBinding m_binding;
};

} // namespace tavrin
