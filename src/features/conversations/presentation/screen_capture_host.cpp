/*
 * Turns changes of the protection provider into block and release requests on the platform's
 * capture guard. The session provider creates the host and feeds it through a listener; apply
 * remembers the last state and passes on real changes only. Disposal and the destructor both
 * finish with apply(false), which does nothing if no block is held.
 */
#include "features/conversations/presentation/screen_capture_host.h"

#include "core/logging/dev_log.h"
#include "core/state/ref.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/logging.h"
#include "utils/screen_capture/screen_capture_guard.h"

using namespace Qt::StringLiterals;

namespace tavrin {

class ScreenCaptureHost final {
public:
    explicit ScreenCaptureHost(ScreenCaptureGuard *guard)
        : m_guard(guard)
    {
    }
    ScreenCaptureHost(const ScreenCaptureHost &) = delete;
    ScreenCaptureHost &operator=(const ScreenCaptureHost &) = delete;
    ~ScreenCaptureHost() { apply(false); }

    void apply(bool protect)
    {
        // The values true, true, false make one block and one release. Without a guard the state
        // stays false and nothing is logged.
        if (!m_guard || protect == m_blocking)
            return;
        m_blocking = protect;
        devLog(lcChatLists(), u"ScreenCaptureHost",
               protect ? u"capture blocked for a confidential conversation"_s
                       : u"capture released"_s);
        if (protect)
            (void)m_guard->block([] {
                devLog(lcChatLists(), u"ScreenCaptureHost",
                       u"capture attempt while a confidential conversation is shown"_s);
            });
        else
            (void)m_guard->release();
    }

private:
    // Borrowed and possibly null; it must outlive the host, whose destructor may still release
    // through it.
    ScreenCaptureGuard *m_guard;
    bool m_blocking = false;
};

const Provider<std::shared_ptr<ScreenCaptureHost>> screenCaptureSessionReleaseProvider{
    [](Ref &ref) {
        auto host = std::make_shared<ScreenCaptureHost>(ref.read(screenCaptureGuardProvider));
        ref.listen(screenCaptureProtectionProvider,
                   [weak = std::weak_ptr<ScreenCaptureHost>(host)](bool protect) {
                       if (const auto live = weak.lock())
                           live->apply(protect);
                   });
        // The session's end releases a block it still holds.
        ref.onDispose([host] { host->apply(false); });
        return host;
    },
    {.name = "screenCaptureSessionReleaseProvider"}};

} // namespace tavrin
