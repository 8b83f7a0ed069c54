#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace tavrin {

/// How the session stands at one entry gate of the window.
enum class EntryGate : quint8 {
    pass, ///< on to the next gate, and past the last one to the main layout
    wait, ///< the full-screen loader until the gate can tell
    stop, ///< the gate's own page
};

/// What the whole window shows: the loader, the main layout, or the page of
/// an entry gate, by the name its row gave it.
class RootRoute final {
public:
    enum class Kind : quint8 { loading, entryPage, mainLayout };

    static const RootRoute loading;
    static const RootRoute mainLayout;
    [[nodiscard]] static RootRoute entryPage(QString name)
    {
        return {Kind::entryPage, std::move(name)};
    }

    [[nodiscard]] Kind kind() const { return m_kind; }
    /// The entry page's name; empty for the loader and the main layout.
    [[nodiscard]] const QString &pageName() const { return m_page; }

    bool operator==(const RootRoute &) const = default;

private:
    RootRoute(Kind kind, QString page)
        : m_kind(kind)
        , m_page(std::move(page))
    {
    }

    Kind m_kind = Kind::loading;
    QString m_page;
};

inline const RootRoute RootRoute::loading{RootRoute::Kind::loading, QString()};
inline const RootRoute RootRoute::mainLayout{RootRoute::Kind::mainLayout, QString()};

/// One entry gate as the root reads it: the page it names and where it stands.
struct EntryStep {
    QString page;
    EntryGate gate = EntryGate::pass;
};

/// The root's rule: the gates in their order, the first that does not let the
/// session pass decides (its page, or the loader while it waits); past every
/// gate the main layout, unless something it needs first is still loading.
[[nodiscard]] RootRoute decideRootRoute(const QList<EntryStep> &gates, bool layoutWaits);

} // namespace tavrin
