#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QAbstractButton>
#include <QWidget>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class AppLoadingIndicator;
class ProviderContainer;
struct GoogleCalendarState;

/// A tile of the profile sheet's personal tools: the tool's logo (dimmed while
/// not linked), a link badge, the label below, and a spinner over it while
/// busy. Inactive without a tap action (`setTappable(false)`).
class ProfileToolCard final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ProfileToolCard(QString icon, QWidget *parent = nullptr);
    ~ProfileToolCard() override;

    void setConnected(bool connected);
    void setBusy(bool busy);
    void setTappable(bool tappable);
    [[nodiscard]] bool isConnected() const { return m_connected; }
    [[nodiscard]] bool isBusy() const { return m_busy; }

    /// Sets the card's texts now and again on each change of language.
    void setTexts(std::function<void()> apply) { m_texts = bindView(this, std::move(apply)); }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_icon;
    bool m_connected = false;
    bool m_busy = false;
    AppLoadingIndicator *m_spinner;
    ViewBinding m_binding;
    ViewBinding m_texts;
};

/// The Google Calendar tool: shows the link's state, starts the browser
/// sign-in or opens the disconnect sheet, reads the status again when the
/// program comes back to the foreground after a sign-in, and shows the
/// state's errors once each.
class GoogleCalendarToolCard final : public QWidget {
    Q_OBJECT
public:
    explicit GoogleCalendarToolCard(ProviderContainer &container, QWidget *parent = nullptr);
    ~GoogleCalendarToolCard() override;

    [[nodiscard]] ProfileToolCard *card() const { return m_card; }

private:
    void render();
    void onState(const GoogleCalendarState &state);
    void handleTap();
    [[nodiscard]] QCoro::Task<> connectGoogle();

    ProviderContainer &m_container;
    ProfileToolCard *m_card;
    bool m_connectedWhenDrawn = false;
    std::optional<QString> m_shownError;
    int m_errorsShown = 0;
    ViewBinding m_binding;
    Subscription m_state;
    Subscription m_resumed;
};

/// The "Link with personal tools" section: the title and three equal cards,
/// Google Calendar first; Zoom and Microsoft Team are not offered yet and say so.
[[nodiscard]] QWidget *buildLinkToolsSection(ProviderContainer &container, QWidget *parent);

} // namespace tavrin
