/*
 * Holds what body views share and carries out the opening of a link. Changing an id or setting the
 * avatars emits changed(), on which views rebuild; a new cache or launcher is announced by no
 * signal and serves from its next use. openBodyLink() checks the link, asks the user if text and
 * target differ, then hands the target to the launcher.
 */
#include "shared/message_body/delta_content_context.h"

#include "core/logging/dev_log.h"
#include "l10n/app_localizations.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/logging.h"

#include <QDesktopServices>
#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

class DeltaDesktopLinkLauncher final : public ExternalLinkLauncher {
public:
    // Tests just the form of the address; whether an application takes it shows in the result of
    // open().
    [[nodiscard]] bool canOpen(const QUrl &url) const override { return url.isValid(); }
    bool open(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

const AppLocalizations &deltaContextTexts(const QWidget *widget)
{
    const AppLocalizations *texts = widget ? AppLocalizations::find(widget) : nullptr;
    return texts ? *texts : AppLocalizations::forLanguageCode(u"");
}

} // namespace

// Starting with a cache and a launcher, and having setters that pass over null, lets cache() and
// launcher() dereference without a test.
DeltaContentContext::DeltaContentContext(QObject *parent)
    : QObject(parent)
    , m_cache(std::make_shared<DeltaContentLayoutCache>())
    , m_launcher(std::make_shared<DeltaDesktopLinkLauncher>())
{
}

DeltaContentContext::~DeltaContentContext() = default;

void DeltaContentContext::setSelfId(std::optional<QString> id)
{
    // Setting the same id again emits nothing, which spares the views a needless rebuild.
    if (id == m_selfId)
        return;
    m_selfId = std::move(id);
    Q_EMIT changed();
}

void DeltaContentContext::setSelectedMessageId(std::optional<QString> id)
{
    if (id == m_selectedMessageId)
        return;
    m_selectedMessageId = std::move(id);
    Q_EMIT changed();
}

void DeltaContentContext::setCache(std::shared_ptr<DeltaContentLayoutCache> cache)
{
    // Replacing the cache gives up this object's share of the old one, so a reference from cache()
    // must not be kept across this call.
    if (cache)
        m_cache = std::move(cache);
}

void DeltaContentContext::setLauncher(std::shared_ptr<ExternalLinkLauncher> launcher)
{
    if (launcher)
        m_launcher = std::move(launcher);
}

void DeltaContentContext::setAvatars(std::shared_ptr<const DeltaAvatarSource> avatars)
{
    m_avatars = std::move(avatars);
    Q_EMIT changed();
}

DeltaContentContext &deltaContentContext()
{
    // Never deleted, so views destroyed during program exit still find it.
    static DeltaContentContext *context = new DeltaContentContext();
    return *context;
}

QCoro::Task<bool> openBodyLink(QWidget *context, DeltaLinkArea link, DeltaContentContext *links)
{
    const QPointer<QWidget> viewAlive(context);
    const QPointer<DeltaContentContext> linksAlive(links);
    if (!link.tappable || !isOpenableLinkTarget(link.target) || !links)
        co_return false;
    const AppLocalizations &texts = deltaContextTexts(context);
    if (link.differsFromTarget) {
        // The text names another place than the link leads to: show the real
        // target and open only once the user agreed.
        auto confirm =
            showCommonConfirmDialog(context, texts.messageBodyOpenLinkTitle(),
                                    texts.messageBodyOpenLinkMessage(link.target.toDisplayString()),
                                    texts.messageBodyOpenLinkConfirm());
        const bool agreed = co_await std::move(confirm);
        // The view or the context may have been destroyed while the dialog was open, so the guards
        // are tested before the raw pointers are used again.
        if (!viewAlive || !linksAlive || !agreed)
            co_return false;
    }
    ExternalLinkLauncher &launcher = links->launcher();
    if (!launcher.canOpen(link.target) || !launcher.open(link.target)) {
        // Logs the kind of link and leaves its target out.
        devWarn(lcUiKit(), u"DeltaContent",
                u"Failed to launch link of kind %1"_s.arg(int(link.kind)));
        if (viewAlive) {
            AppToast::Options failed;
            failed.isError = true;
            AppToast::show(deltaContextTexts(viewAlive).messageBodyNoAppToOpen(), failed);
        }
        co_return false;
    }
    co_return true;
}

} // namespace tavrin

#include "moc_delta_content_context.cpp"
