#pragma once

#include "error_reporter/model/report_event.h"
#include "error_reporter/scope/ring_buffer.h"

#include <optional>
#include <vector>

namespace tavrin {

struct ErrorReportOptions;

/// What is known about the session at a capture: tags, the user, the current
/// screen, contexts and the recent breadcrumbs. UI thread only.
class Scope final {
public:
    /// The breadcrumb ring takes its capacity from the options now, once.
    explicit Scope(const ErrorReportOptions &options);

    void setTag(const QString &key, const QString &value) { m_tags.set(key, value); }
    void removeTag(const QString &key) { m_tags.remove(key); }
    /// Keeps a copy: later changes to the caller's map do not reach the scope.
    void setStructuredTag(const QString &key, ReportMap value)
    {
        m_structuredTags.set(key, std::move(value));
    }
    void removeStructuredTag(const QString &key) { m_structuredTags.remove(key); }
    void addBreadcrumb(ReportBreadcrumb breadcrumb) { m_breadcrumbs.add(std::move(breadcrumb)); }

    /// A snapshot, oldest first; later breadcrumbs do not change it.
    [[nodiscard]] std::vector<ReportBreadcrumb> breadcrumbs() const
    {
        return m_breadcrumbs.toList();
    }
    [[nodiscard]] const OrderedMap<QString> &tags() const { return m_tags; }
    [[nodiscard]] const OrderedMap<ReportMap> &structuredTags() const { return m_structuredTags; }

    std::optional<ReportUser> user;
    std::optional<QString> transaction;
    ReportContexts contexts;

private:
    OrderedMap<QString> m_tags;
    OrderedMap<ReportMap> m_structuredTags;
    RingBuffer<ReportBreadcrumb> m_breadcrumbs;
};

} // namespace tavrin
