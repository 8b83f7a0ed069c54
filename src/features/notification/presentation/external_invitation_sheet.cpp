/*
 * Shows the texts of one external invitation and opens its link on request. The constructor builds
 * the widgets once from a fixed item, and render() fills in texts, fonts and colours through the
 * view binding. The join button runs openInvitationLink(), a coroutine that classifies the link
 * against the service's origin and may wait for a confirm dialog before handing the address to the
 * desktop. show() wraps the widget in an adaptive side sheet and does not wait for it to close.
 */
#include "features/notification/presentation/external_invitation_sheet.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/notification/domain/notification_providers.h"
#include "features/notification/domain/notification_routing.h"
#include "features/notification/presentation/logging.h"
#include "features/notification/presentation/notification_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kSheetLogName = u"ExternalInvitationSheet"_s;

AppToast::Options errorToast()
{
    AppToast::Options options;
    options.isError = true;
    return options;
}

// Folds an empty string into "no value", so callers test one condition for both a missing and a
// blank field.
std::optional<QString> present(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

// The catalogue's sentence with the name in bold; the name comes from the
// service, so it is escaped and never read as markup.
QString withBoldName(const std::function<QString(const QString &)> &sentence, const QString &name)
{
    // The control character U+0001 stands in for the name while the sentence is escaped.
    // toHtmlEscaped() leaves it alone, so afterwards it can be swapped for real bold tags: with
    // the name "A&B" the result holds <b>A&amp;B</b>, while any markup in the sentence itself
    // stays plain text.
    const QString marker = QString(QChar(0x1));
    QString html = sentence(marker).toHtmlEscaped();
    html.replace(marker, u"<b>"_s + name.toHtmlEscaped() + u"</b>"_s);
    return html;
}

// Makes a wrapping rich text label that reacts to no click or selection, so even text containing a
// link could not be followed from here.
QLabel *paragraph(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

ExternalInvitationSheet::ExternalInvitationSheet(NotificationItem item, QUrl serviceOrigin,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_serviceOrigin(std::move(serviceOrigin))
    , m_welcome(paragraph(u"invitationWelcome"_s, this))
    , m_invitation(paragraph(u"invitationText"_s, this))
    , m_fallback(paragraph(u"invitationFallback"_s, this))
{
    setObjectName(u"externalInvitationSheet"_s);
    const AppTheme &t = theme();
    // The fallback is filled with the item's subtitle or title without escaping, so it must not be
    // read as rich text like the other two labels.
    m_fallback->setTextFormat(Qt::PlainText);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::all(t.spacing.xl));
    column->setSpacing(t.spacing.lg);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *texts = new QWidget(scroll);
    auto *textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(QMargins());
    textColumn->setSpacing(t.spacing.lg);
    for (QLabel *label : {m_welcome, m_invitation, m_fallback}) {
        // The labels were created as children of the sheet because the scroll area's content did
        // not exist yet; here they move into it.
        label->setParent(texts);
        textColumn->addWidget(label);
    }
    textColumn->addStretch(1);
    scroll->setWidget(texts);
    column->addWidget(scroll, 1);

    CommonButton::Options join;
    join.height = notificationMetrics(t).joinButtonHeight;
    m_join = new CommonButton(
        join, [this]() -> QCoro::Task<> { return openInvitationLink(); }, this);
    m_join->setObjectName(u"invitationJoin"_s);
    // Decided once, as m_item does not change after construction. openInvitationLink() repeats the
    // check because it can be called without the button.
    m_join->setEnabled(present(m_item.actionUrl).has_value());
    column->addWidget(m_join);

    // Bound last, since render() uses the labels and the button made above.
    m_binding = bindView(this, [this] { render(); });
}

ExternalInvitationSheet::~ExternalInvitationSheet() = default;

// Picks the names by invitation type. A direct chat welcomes with the company and invites with the
// inviter, so one of the two lines can be missing by itself; a conversation uses its own name for
// both, so they appear or vanish together. The fallback line takes over only when neither name is
// there.
void ExternalInvitationSheet::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AppTheme &t = theme();
    const bool direct = m_item.type == NotificationType::directChatExternalInvitation;

    fillWith(this, t.scheme.surface);
    const std::optional<QString> welcome =
        present(direct ? m_item.companyName : m_item.conversationName);
    const std::optional<QString> invitation =
        present(direct ? m_item.inviterName : m_item.conversationName);
    for (QLabel *label : {m_welcome, m_invitation, m_fallback}) {
        label->setFont(t.font(t.text.bodyLarge));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, t.scheme.onSurface);
        label->setPalette(palette);
    }
    m_welcome->setVisible(welcome.has_value());
    if (welcome)
        m_welcome->setText(withBoldName(
            [&l10n](const QString &name) { return l10n.notifInviteWelcome(name); }, *welcome));
    m_invitation->setVisible(invitation.has_value());
    if (invitation)
        m_invitation->setText(withBoldName(
            [&l10n, direct](const QString &name) {
                return direct ? l10n.notifInviteDirect(name) : l10n.notifInviteConversation(name);
            },
            *invitation));
    m_fallback->setVisible(!welcome && !invitation);
    m_fallback->setText(m_item.subtitle.isEmpty() ? m_item.title : m_item.subtitle);
    m_join->setLabel(direct ? l10n.notifJoinDirectChat() : l10n.notifJoinChatRoom());
}

QCoro::Task<> ExternalInvitationSheet::openInvitationLink()
{
    const std::optional<QString> link = present(m_item.actionUrl);
    if (!link)
        co_return;
    // The sheet can be destroyed while the confirm dialog is open. The pointer then turns null,
    // which is checked right after the wait.
    const QPointer<ExternalInvitationSheet> self(this);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // Strict parsing turns a malformed address into an empty QUrl instead of a repaired one.
    const QUrl url(link->trimmed(), QUrl::StrictMode);
    switch (invitationLinkUse(*link, m_serviceOrigin)) {
    case InvitationLinkUse::refuse:
        // What kind of link it was, never the link: it may carry a token.
        devWarn(lcNotificationView(), kSheetLogName,
                u"invitation link refused (scheme=%1)"_s.arg(url.scheme().left(16)));
        AppToast::show(l10n.notifLinkRefused(), errorToast());
        co_return;
    case InvitationLinkUse::askFirst: {
        auto asking =
            showCommonConfirmDialog(this, l10n.notifLinkAskTitle(),
                                    l10n.notifLinkAskMessage(url.host()), l10n.notifLinkOpen());
        const bool agreed = co_await std::move(asking);
        // A closed sheet counts as a refusal: even if the user agreed, nothing opens once the
        // sheet is gone.
        if (!self || !agreed)
            co_return;
        break;
    }
    case InvitationLinkUse::open: break;
    }
    if (!QDesktopServices::openUrl(url)) {
        devWarn(lcNotificationView(), kSheetLogName,
                u"Failed to launch external invitation link"_s);
        AppToast::show(l10n.notifNoAppForLink(), errorToast());
    }
}

void ExternalInvitationSheet::show(ProviderContainer &container, QWidget *context,
                                   NotificationItem item)
{
    if (!context)
        return;
    auto *sheet = new ExternalInvitationSheet(std::move(item),
                                              container.read(notificationServiceOriginProvider));
    const NotificationMetrics m = notificationMetrics(theme());
    AppSideSheet::AdaptiveOptions options;
    // The width follows the whole window, not the calling widget: at 35 percent a window of 1200
    // px gives a sheet of 420 px.
    if (QWidget *window = context->window())
        options.desktopWidth = window->width() * m.invitationWidthPercent / 100.0;
    options.mobileHeightFactor = m.invitationHeightPercent / 100.0;
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine's frame, while captures would live in the temporary lambda and be gone after
    // the first suspension.
    startDetached(
        [](QWidget *shown, QWidget *from, AppSideSheet::AdaptiveOptions how) -> QCoro::Task<> {
            auto showing = AppSideSheet::adaptive(shown, from, how);
            (void)co_await std::move(showing);
        }(sheet, context, options));
}

} // namespace tavrin

#include "moc_external_invitation_sheet.cpp"
