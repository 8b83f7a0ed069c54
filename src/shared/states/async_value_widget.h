#pragma once

#include "core/state/async_value.h"
#include "core/state/provider_container.h"
#include "core/state/subscription.h"

#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace tavrin {

struct Failure;

/// Which view an asynchronous value shows.
enum class AsyncBranch : quint8 { Data, Loading, Error };

struct AsyncBranchFlags {
    /// While refreshing with a previous value or error, keep showing it.
    bool skipLoadingOnRefresh = false;
    /// While reloading after a dependency changed, keep showing it.
    bool skipLoadingOnReload = true;
    /// While failed with previous data, show the data.
    bool skipError = false;
};

/// The branch for a value's state and the flags.
template <class T>
[[nodiscard]] AsyncBranch asyncBranch(const AsyncValue<T> &value, AsyncBranchFlags flags)
{
    if (value.isLoading()) {
        const bool keep = (value.isRefreshing() && flags.skipLoadingOnRefresh) ||
                          (value.isReloading() && flags.skipLoadingOnReload);
        if (!keep)
            return AsyncBranch::Loading;
        if (value.hasError() && !(flags.skipError && value.hasValue()))
            return AsyncBranch::Error;
        return value.hasValue() ? AsyncBranch::Data : AsyncBranch::Loading;
    }
    if (value.hasError() && !(flags.skipError && value.hasValue()))
        return AsyncBranch::Error;
    return value.hasValue() ? AsyncBranch::Data : AsyncBranch::Loading;
}

/// The non-template half of AsyncValueWidget: swaps its one content view and
/// builds the standard loading and error views.
class AsyncValueHost : public QWidget {
    Q_OBJECT
public:
    explicit AsyncValueHost(QWidget *parent = nullptr);
    ~AsyncValueHost() override;

    [[nodiscard]] QWidget *content() const { return m_content; }
    [[nodiscard]] AsyncBranch branch() const { return m_branch; }

    /// The 35 px spinner, centred.
    [[nodiscard]] static QWidget *defaultLoadingView();
    /// DisconnectedView for a lost connection, else the error icon and the
    /// resolved message; logs "Error occurred: " and the error's text.
    [[nodiscard]] static QWidget *
    defaultErrorView(const Failure &failure, std::function<void()> onRetry, const QWidget *context);

protected:
    void setContent(AsyncBranch branch, QWidget *view);

private:
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    AsyncBranch m_branch = AsyncBranch::Loading;
};

/// Turns one asynchronous value into its loading, error or data view, so the
/// whole client shows one spinner and one error presentation.
template <class T>
class AsyncValueWidget final : public AsyncValueHost {
public:
    using DataBuilder = std::function<QWidget *(const T &)>;
    using LoadingBuilder = std::function<QWidget *()>;
    using ErrorBuilder = std::function<QWidget *(const Failure &)>;

    struct Options {
        LoadingBuilder loading;
        ErrorBuilder error;
        AsyncBranchFlags flags;
        std::function<void()> onRetry;
    };

    AsyncValueWidget(DataBuilder data, Options options, QWidget *parent = nullptr)
        : AsyncValueHost(parent)
        , m_data(std::move(data))
        , m_options(std::move(options))
    {
        setValue(AsyncValue<T>::loading());
    }

    /// Shows the value of a provider of AsyncValue<T> and follows it.
    template <class P>
    void bind(ProviderContainer &container, const P &provider)
    {
        m_subscription = container.listen(
            provider, [this](const AsyncValue<T> &v) { setValue(v); }, FireImmediately::Yes);
    }

    void setValue(const AsyncValue<T> &value)
    {
        const AsyncBranch branch = asyncBranch(value, m_options.flags);
        switch (branch) {
        case AsyncBranch::Data: setContent(branch, m_data(*value.value())); return;
        case AsyncBranch::Loading:
            setContent(branch, m_options.loading ? m_options.loading() : defaultLoadingView());
            return;
        case AsyncBranch::Error:
            setContent(branch, m_options.error
                                   ? m_options.error(*value.failure())
                                   : defaultErrorView(*value.failure(), m_options.onRetry, this));
            return;
        }
    }

private:
    DataBuilder m_data;
    Options m_options;
    Subscription m_subscription;
};

} // namespace tavrin
