#pragma once

#include <QString>

#include <memory>

namespace tavrin {

/// Base of the typed objects a Failure may carry so that a caller can branch on
/// the kind of failure (cancelled, a feature's not-found marker...) instead of
/// parsing its message.
class FailureCause {
public:
    FailureCause() = default;
    FailureCause(const FailureCause &) = default;
    FailureCause &operator=(const FailureCause &) = default;
    virtual ~FailureCause();
};

/// Marks a failure that happened because the caller cancelled the operation
/// (its CancelToken fired). Callers usually drop such failures silently.
class CancelledCause final : public FailureCause {
public:
    ~CancelledCause() override;
};

/// The failed case of a Result. `message` is a user-readable text or a service
/// error key (resolved to text by the UI); `exception` is optional.
struct Failure {
    QString message;
    std::shared_ptr<const FailureCause> exception = {};

    template <class T>
    [[nodiscard]] bool is() const
    {
        return dynamic_cast<const T *>(exception.get()) != nullptr;
    }

    /// The cause as T, or nullptr when there is none or it is of another kind.
    template <class T>
    [[nodiscard]] const T *as() const
    {
        return dynamic_cast<const T *>(exception.get());
    }

    [[nodiscard]] bool isCancelled() const { return is<CancelledCause>(); }

    /// A failure marked cancelled (see CancelledCause).
    [[nodiscard]] static Failure cancelled(QString message = {});

    /// Same message and the very same cause object.
    bool operator==(const Failure &) const = default;
};

} // namespace tavrin
