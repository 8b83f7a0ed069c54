#pragma once

#include <memory>

namespace tavrin {

/// What a Clock keeps per timer; a TimerHandle controls it.
class TimerControl {
public:
    TimerControl() = default;
    TimerControl(const TimerControl &) = delete;
    TimerControl &operator=(const TimerControl &) = delete;
    virtual ~TimerControl();

    virtual void cancel() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
};

/// Owns one timer of a Clock: destroying or reassigning the handle cancels the
/// timer, so a timer never outlives the object that holds its handle. Move-only.
/// A default-constructed handle holds no timer. Safe to destroy or reassign
/// from inside the timer's own callback.
class [[nodiscard]] TimerHandle final {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<TimerControl> control);
    TimerHandle(TimerHandle &&other) noexcept;
    TimerHandle &operator=(TimerHandle &&other) noexcept;
    TimerHandle(const TimerHandle &) = delete;
    TimerHandle &operator=(const TimerHandle &) = delete;
    ~TimerHandle();

    /// Stops the timer; its callback will not run again.
    void cancel();

    /// True while the timer is scheduled (a fired one-shot timer is inactive).
    [[nodiscard]] bool isActive() const;

private:
    std::shared_ptr<TimerControl> m_control;
};

} // namespace tavrin
