#pragma once

#include "shared/message_body/delta_content_layout.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// Opens addresses in an outside application (browser, mail program,
/// dialler). The default asks the desktop services.
class ExternalLinkLauncher {
public:
    virtual ~ExternalLinkLauncher() = default;
    [[nodiscard]] virtual bool canOpen(const QUrl &url) const = 0;
    /// False when the platform refused.
    virtual bool open(const QUrl &url) = 0;
};

/// What the program tells every body view: the signed-in member, the message
/// chosen for selection on narrow windows, the shared layout cache, the
/// link launcher and the avatar pictures at hand. The composition fills the
/// process's one (`deltaContentContext()`); tests make their own.
class DeltaContentContext final : public QObject {
    Q_OBJECT
public:
    explicit DeltaContentContext(QObject *parent = nullptr);
    ~DeltaContentContext() override;

    [[nodiscard]] const std::optional<QString> &selfId() const { return m_selfId; }
    void setSelfId(std::optional<QString> id);
    /// The message whose body may be selected on a narrow window.
    [[nodiscard]] const std::optional<QString> &selectedMessageId() const
    {
        return m_selectedMessageId;
    }
    void setSelectedMessageId(std::optional<QString> id);

    [[nodiscard]] DeltaContentLayoutCache &cache() const { return *m_cache; }
    void setCache(std::shared_ptr<DeltaContentLayoutCache> cache);

    [[nodiscard]] ExternalLinkLauncher &launcher() const { return *m_launcher; }
    void setLauncher(std::shared_ptr<ExternalLinkLauncher> launcher);

    [[nodiscard]] const DeltaAvatarSource *avatars() const { return m_avatars.get(); }
    void setAvatars(std::shared_ptr<const DeltaAvatarSource> avatars);

Q_SIGNALS:
    /// The member, the chosen message or the avatars changed: views rebuild.
    void changed();

private:
    std::optional<QString> m_selfId;
    std::optional<QString> m_selectedMessageId;
    std::shared_ptr<DeltaContentLayoutCache> m_cache;
    std::shared_ptr<ExternalLinkLauncher> m_launcher;
    std::shared_ptr<const DeltaAvatarSource> m_avatars;
};

/// The process's context, made on first use with an empty member, a cache of
/// the default cap and the desktop launcher.
[[nodiscard]] DeltaContentContext &deltaContentContext();

/// Opening a link of a body from `context` (for toasts and the confirmation
/// dialog): a link whose text differs from its target is opened only after
/// the user confirmed the target; one the platform cannot open gives the
/// "no app" toast. Returns whether it was opened.
[[nodiscard]] QCoro::Task<bool> openBodyLink(QWidget *context, DeltaLinkArea link,
                                             DeltaContentContext *links);

} // namespace tavrin
