#include "shared/message_body/delta_content_context.h"

#include <QDesktopServices>

namespace tavrin {

namespace {

class DesktopLinkLauncher final : public ExternalLinkLauncher {
public:
    [[nodiscard]] bool canOpen(const QUrl &url) const override { return url.isValid(); }
    bool open(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

DeltaContentContext::DeltaContentContext(QObject *parent)
    : QObject(parent)
    , m_cache(std::make_shared<DeltaContentLayoutCache>())
    , m_launcher(std::make_shared<DesktopLinkLauncher>())
{
}

DeltaContentContext::~DeltaContentContext() = default;

void DeltaContentContext::setSelfId(std::optional<QString> id)
{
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
    static DeltaContentContext *context = new DeltaContentContext();
    return *context;
}

QCoro::Task<bool> openBodyLink(QWidget *, DeltaLinkArea, DeltaContentContext *)
{
    co_return false;
}

} // namespace tavrin
