#include "features/chat/domain/compose_link_preview_notifier.h"

#include "utils/link_preview/link_preview_url.h"

#include <QHashFunctions>
#include <QUrl>

namespace tavrin {

size_t qHash(const ComposerScopeKey &key, size_t seed)
{
    return qHashMulti(seed, key.scope, key.slug);
}

ComposeLinkPreviewNotifier::ComposeLinkPreviewNotifier(Clock &clock)
    : StateNotifier(std::nullopt)
    , m_debouncer(kDebounce, clock)
{
}

bool ComposeLinkPreviewNotifier::looksComplete(const QString &address)
{
    const QUrl url(address);
    const QString host = url.isValid() ? url.host() : QString();
    const qsizetype dot = host.lastIndexOf(u'.');
    return dot >= 1 && host.size() - dot - 1 >= 2;
}

void ComposeLinkPreviewNotifier::onTextChanged(const QString &text)
{
    std::optional<QString> candidate = extractPreviewableUrl(text);
    if (candidate && !looksComplete(*candidate))
        candidate.reset();
    if (candidate == m_lastCandidate)
        return;
    m_lastCandidate = candidate;
    m_debouncer.cancel();
    if (candidate) {
        // The debouncer dies with this notifier, so the action never outlives it.
        m_debouncer.run([this, address = *candidate] {
            if (address != m_dismissed)
                setState(address);
        });
    } else if (state()) {
        setState(std::nullopt);
    }
}

void ComposeLinkPreviewNotifier::dismiss()
{
    m_debouncer.cancel();
    m_dismissed = state() ? state() : m_lastCandidate;
    setState(std::nullopt);
}

void ComposeLinkPreviewNotifier::clear()
{
    m_debouncer.cancel();
    m_dismissed.reset();
    m_lastCandidate.reset();
    if (state())
        setState(std::nullopt);
}

const NotifierProvider<ComposeLinkPreviewNotifier>::family<ComposerScopeKey>
    composeLinkPreviewProvider{[](Ref &ref, const ComposerScopeKey &) {
                                   return std::make_unique<ComposeLinkPreviewNotifier>(ref.clock());
                               },
                               kAutoDispose};

} // namespace tavrin
