#pragma once

#include "core/state/provider.h"
#include "core/state/subscription.h"
#include "features/member/domain/profile_card.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// Who the quick view is about, and what the opener already knows.
struct ProfileQuickViewTarget {
    QString conversationSlug;
    QString userId;
    QString fallbackName;
    std::optional<QString> fallbackPhoto;
};

/// What happens once a personal chat has a slug: the desktop selects it in
/// the chat home, narrow windows push its page. The composition sets it to
/// the chat's opener; empty, the chat is created and nothing opens.
using PersonalChatOpener = std::function<void(ProviderContainer &, QWidget *context, QString slug)>;
extern const Provider<PersonalChatOpener> personalChatOpenerProvider;

/// A dot and a line in the state's colour: "Away", "Busy", "Active Now", a
/// ring with "Last seen …", or nothing at all.
class ProfilePresenceIndicator final : public QWidget {
    Q_OBJECT
public:
    ProfilePresenceIndicator(const ProfileCard &card, Instant now, QWidget *parent = nullptr);
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] bool isEmpty() const { return m_text.isEmpty(); }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Look : std::uint8_t { none, away, busy, active, lastSeen };
    Look m_look = Look::none;
    QString m_text;
};

/// The 200-wide card (in a rich tooltip over a sender's avatar) or the full
/// page of narrow windows.
class ProfileQuickView final : public QWidget {
    Q_OBJECT
public:
    enum class Form : std::uint8_t { card, page };
    static constexpr int kCardWidth = 200;

    ProfileQuickView(ProviderContainer &container, ProfileQuickViewTarget target, Form form,
                     QWidget *parent = nullptr);
    ~ProfileQuickView() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    QCoro::Task<> openPersonalChat(QString name);

    ProviderContainer &m_container;
    ProfileQuickViewTarget m_target;
    Form m_form;
    Subscription m_cardSub;
    Subscription m_actionsSub;
    Subscription m_externalSub;
};

/// The quick view of the sender of a message, shown above `avatar` while the
/// pointer rests on it (desktop-size windows).
void attachProfileQuickView(ProviderContainer &container, QWidget *avatar,
                            ProfileQuickViewTarget target);

} // namespace tavrin
