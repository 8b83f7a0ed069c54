#include "core/session/app_session_scope.h"

#include "core/async/detached_task.h"
#include "core/async/first_frame_gate.h"
#include "core/lifecycle/app_in_background_provider.h"
#include "core/lifecycle/app_resumed_provider.h"
#include "core/logging/dev_log.h"
#include "core/logging/wake_diag.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/session/logging.h"
#include "core/session/session_scope_controller.h"
#include "core/state/provider_container.h"

#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kScopeControllerComponent = u"SessionScopeController";
constexpr auto kAppForegroundKey = "app_foreground";

QPointer<AppSessionScope> &sessionScopeKey()
{
    static QPointer<AppSessionScope> key;
    return key;
}

} // namespace

SessionScopeController::~SessionScopeController() = default;

void GlobalKeySessionScopeController::reset() const
{
    AppSessionScope *scope = AppSessionScope::mounted();
    if (!scope) {
        devLog(lcSessionScope(), kScopeControllerComponent,
               u"reset requested but AppSessionScope not mounted"_s);
        return;
    }
    scope->resetSession();
}

AppSessionScope::AppSessionScope(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    if (!m_options.createContainer)
        m_options.createContainer = [] { return std::make_unique<ProviderContainer>(); };
    m_container = m_options.createContainer();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    if (m_options.buildContent) {
        m_content = m_options.buildContent(*m_container, this);
        layout->addWidget(m_content);
    }
    sessionScopeKey() = this;

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &AppSessionScope::applyApplicationState);
    saveForeground(true);

    QTimer::singleShot(0, this, [this] {
        if (!m_options.afterFirstFrame)
            return;
        // Once the program's first screen is on the display (at once where
        // nothing holds the gate): this work is nothing that screen shows.
        startDetached(FirstFrameGate::instance().opened(), this,
                      [this] { m_options.afterFirstFrame(*m_container); });
    });
}

AppSessionScope::~AppSessionScope()
{
    disconnect(qGuiApp, nullptr, this, nullptr);
    // The content holds subscriptions into the container: it goes first.
    delete m_content;
    // Unmounted first: what the container's disposal sends must not find a
    // scope whose container is half gone.
    if (sessionScopeKey() == this)
        sessionScopeKey() = nullptr;
    m_container.reset();
}

AppSessionScope *AppSessionScope::mounted()
{
    return sessionScopeKey();
}

void AppSessionScope::resetSession()
{
    if (m_options.popToFirstRoute)
        m_options.popToFirstRoute();
    devLog(lcSessionScope(), kScopeControllerComponent, u"resetting session scope"_s);

    std::shared_ptr<ProviderContainer> old(m_container.release());
    QPointer<QWidget> oldContent = m_content;
    m_container = m_options.createContainer();
    if (m_options.buildContent) {
        m_content = m_options.buildContent(*m_container, this);
        if (oldContent) {
            // The layout hands back the old widget's item: ours to delete.
            delete layout()->replaceWidget(oldContent, m_content);
            oldContent->hide();
        } else {
            layout()->addWidget(m_content);
        }
    }
    // The old tree may still be mid-callback: both go on the next turn, the
    // views (and their subscriptions) before the container they read.
    QTimer::singleShot(0, this, [old, oldContent]() mutable {
        delete oldContent.data();
        old->dispose();
        old.reset();
    });
}

void AppSessionScope::applyApplicationState(Qt::ApplicationState state)
{
    logWakeTick(u"lifecycle"_s, applicationStateName(state));
    const bool resumed = state == Qt::ApplicationActive;
    m_container->read(appResumedProvider.notifier()).setState(resumed);
    m_container->read(appInBackgroundProvider.notifier())
        .setState(isBackgroundApplicationState(state));
    saveForeground(resumed);
}

void AppSessionScope::saveForeground(bool foreground)
{
    if (!m_options.prefs || !m_options.prefs->isInitialised())
        return;
    startDetached(m_options.prefs->saveBool(QString::fromLatin1(kAppForegroundKey), foreground),
                  this, [](bool) {});
}

ProviderContainer *currentSessionContainer()
{
    AppSessionScope *scope = AppSessionScope::mounted();
    // Between two sessions (while the next container is made) there is none.
    return scope ? scope->containerIfAny() : nullptr;
}

QString applicationStateName(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive: return u"resumed"_s;
    case Qt::ApplicationInactive: return u"inactive"_s;
    case Qt::ApplicationHidden: return u"hidden"_s;
    case Qt::ApplicationSuspended: return u"paused"_s;
    }
    return u"inactive"_s;
}

} // namespace tavrin

#include "moc_app_session_scope.cpp"
