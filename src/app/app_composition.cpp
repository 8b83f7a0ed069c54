#include "app/app_composition.h"
#include "app/area_wiring.h"
#include "app/attachment_view_wiring.h"
#include "app/first_screen_paint.h"
#include "core/async/detached_task.h"
#include "core/async/first_frame_gate.h"
#include "core/backends/backend_loader.h"
#include "core/time/clock.h"

#include "app/ai_assistant_wiring.h"
#include "app/ai_behaviour_wiring.h"
#include "app/ai_provider_wiring.h"
#include "app/chat_home_wiring.h"
#include "app/conversation_opener_wiring.h"
#include "app/document_viewer_wiring.h"
#include "app/error_report_service.h"
#include "app/keyword_wiring.h"
#include "app/logging.h"
#include "app/meeting_minute_wiring.h"
#include "app/member_role_wiring.h"
#include "app/memories_wiring.h"
#include "app/message_body_wiring.h"
#include "app/notification_wiring.h"
#include "app/organization_chart_wiring.h"
#include "app/plugin_udid_source.h"
#include "app/profile_settings_wiring.h"
#include "app/pushy_service.h"
#include "app/remote_svg_loader.h"
#include "app/root/area_registry.h"
#include "app/root/my_app.h"
#include "app/services/check_update_version_widget.h"
#include "app/services/deep_link_listener.h"
#include "app/services/socket_disconnect_hook.h"
#include "app/services/update_check_providers.h"
#include "app/session_cleaners.h"
#include "app/session_socket_target.h"
#include "app/settings_category_pages.h"
#include "app/shell_menu_wiring.h"
#include "app/shell_session_teardown.h"
#include "app/start_up.h"
#include "app/unsaved_work.h"
#include "app/upload_wiring.h"
#include "base_repositories/api/base_api_providers.h"
#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/file_cache_providers.h"
#include "base_repositories/reverb_auth/reverb_auth_providers.h"
#include "core/constants/api_constants.h"
#include "core/device/device_bootstrap.h"
#include "core/device/device_repository_impl.h"
#include "core/device/settings_device_local_data_source.h"
#include "core/lifecycle/screen_awake_inhibitor.h"
#include "core/logging/dev_log.h"
#include "core/network/auth_redirect_service.h"
#include "core/network/liveness_providers.h"
#include "core/network/ping_client.h"
#include "core/prefs/encryption_service.h"
#include "core/prefs/session_token_source.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/prefs/ticketing_prefs_sweep.h"
#include "core/session/app_session_scope.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/reverb_service.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/provider_container.h"
#include "core/state/required_override.h"
#include "core/storage/private_files.h"
#include "error_reporter/http/report_http_interceptor.h"
#include "error_reporter/integrations/report_navigator_observer.h"
#include "features/auth/data/auth_data_providers.h"
#include "features/auth/domain/session_providers.h"
#include "features/auth/domain/sign_out_notice.h"
#include "features/auth/presentation/auth_providers.h"
#include "features/auth/presentation/auth_session_expiry_host.h"
#include "features/auth/presentation/logout_confirm.h"
#include "features/calendar/data/calendar_data_providers.h"
#include "features/calendar/domain/google_calendar_notifier.h"
#include "features/chat/data/attachment_data_providers.h"
#include "features/chat/data/chat_data_providers.h"
#include "features/chat/data/chat_media_data_providers.h"
#include "features/chat/data/message_draft_repository_impl.h"
#include "features/chat/domain/attachment_download_providers.h"
#include "features/chat/domain/chat_audio_player_notifier.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/chat/domain/document_viewer_port.h"
#include "features/chat/domain/link_previews.h"
#include "features/chat/domain/message_draft_use_cases.h"
#include "features/chat/domain/message_expiry_clocks.h"
#include "features/chat/domain/room_media_auto_download.h"
#include "features/chat/presentation/attachment_views/attachment_download_indicator.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/buzz_notifier.h"
#include "features/chat/presentation/composer/composer_temp_files.h"
#include "features/chat/presentation/room_providers.h"
#include "features/company/data/company_data_providers.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/company_settings.h"
#include "features/company/presentation/company_sign_out.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/home/home_wiring.h"
#include "features/conversations/presentation/room_auto_download.h"
#include "features/conversations/presentation/screen_capture_host.h"
#include "features/document_viewer/domain/signature_port.h"
#include "features/document_viewer/domain/signed_attachment_copies.h"
#include "features/meeting_minutes/domain/live_recording_notifier.h"
#include "features/meeting_minutes/domain/meeting_minute_audio_gateway.h"
#include "features/member/data/member_data_providers.h"
#include "features/member/domain/confidentiality_activation.h"
#include "features/member/domain/conversation_roster.h"
#include "features/member/domain/member_providers.h"
#include "features/member/presentation/member_view_parts.h"
#include "features/profile/domain/profile_providers.h"
#include "features/roles/data/role_data_providers.h"
#include "features/roles/domain/role_providers.h"
#include "features/settings/domain/settings_providers.h"
#include "features/uploads/domain/upload_providers.h"
#include "l10n/localization_scope.h"
#include "plugin_interface/plugin_host.h"
#include "shared/controls/common_svg.h"
#include "shared/member_picker/company_select_members_provider.h"
#include "shared/navigation/app_route_observer.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/system_color_scheme_watcher.h"
#include "utils/notifications/media_notification_sound_player.h"
#include "utils/notifications/notification_utils.h"
#include "utils/screen_capture/screen_capture_guard.h"
#include "utils/screen_capture/screen_capture_protection.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr std::chrono::milliseconds kFirstFrameLimit{1000};

// The headers and guards every HTTP client of the process shares.
BaseApiEnvironment apiEnvironment(const AppConfig &config,
                                  std::shared_ptr<const SessionTokenSource> tokens, Clock *clock)
{
    BaseApiEnvironment env;
    env.clock = clock;
    env.apiKey = config.xApiKey;
    env.sessionToken = [tokens = std::move(tokens)] { return tokens->token(); };
    env.reachability = []() -> std::optional<bool> {
        ProviderContainer *session = currentSessionContainer();
        if (!session)
            return std::nullopt;
        return session->read(checkHasInternetProvider);
    };
    env.requestProbe = [] {
        ProviderContainer *session = currentSessionContainer();
        if (session && session->exists(pingClientProvider))
            session->read(pingClientProvider)->probeNow();
    };
    // One recorder for every client: it records through the running reporter.
    static const auto callRecorder = std::make_shared<ReportHttpInterceptor>();
    env.callRecorder = callRecorder;
    return env;
}

// The real-time client's view of the signed-in session.
SocketSession socketSessionOf(const SessionState &session)
{
    SocketSession out;
    if (session.user)
        out.userId = session.user->id;
    if (session.currentCompany)
        out.companyId = session.currentCompany->id;
    out.hasCompany = session.hasCompany;
    out.hasExternalConversation = session.hasExternalConversation;
    return out;
}

// Reads a provider the composition must set; false when it was left unset.
template <class P>
bool isSet(ProviderContainer &container, const P &provider)
{
    try {
        (void)container.read(provider);
        return true;
    } catch (const MissingOverrideError &) {
        return false;
    }
}

// The sign-out's download step: the session's queue cancels its transfers and
// empties its folder of partial files.
QCoro::Task<VoidResult> abandonSessionDownloads(AttachmentDownloadQueue *queue)
{
    if (queue) {
        auto abandoning = queue->abandonAll();
        co_await std::move(abandoning);
    }
    co_return VoidResult::success();
}

} // namespace

struct AppComposition::Process {
    AppConfig config;
    QString pluginDir;
    std::unique_ptr<PluginHost> plugins;
    std::unique_ptr<UnsupportedScreenCaptureProtection> captureProtection;
    std::unique_ptr<ScreenCaptureGuard> captureGuard;
    std::shared_ptr<const EncryptionService> encryption;
    /// The one session token every outgoing call carries.
    std::shared_ptr<SessionTokenSource> tokens;
    std::shared_ptr<PushyServiceImpl> push;
    std::unique_ptr<QMainWindow> window;
    QPointer<LocalizationScope> texts;
    std::shared_ptr<NotificationSoundPlayer> sounds;
    Clock *connectionClock = nullptr;
    Clock *sessionClock = nullptr;
    std::optional<LoopbackPageHost> linkPageHost;
    Clock *httpClock = nullptr;
    /// Why the last session ended on its own, across the containers.
    std::shared_ptr<SignOutNotice> signOutNotice = std::make_shared<SignOutNotice>();
    /// What every area adds to the shell, the same in every session.
    std::shared_ptr<const AreaRegistry> areas = buildAreaRegistry();

    void loadPlugins();
    [[nodiscard]] QCoro::Task<std::optional<int>> startApp();
    [[nodiscard]] std::unique_ptr<ProviderContainer> createSessionContainer();
};

AppComposition::AppComposition(Options options)
    : d(std::make_unique<Process>())
{
    d->config = std::move(options.config);
    d->pluginDir = std::move(options.pluginDir);
    if (!options.backendDir.isEmpty())
        setBackendFolder(std::move(options.backendDir));
    d->sounds = options.sounds ? std::move(options.sounds)
                               : std::make_shared<MediaNotificationSoundPlayer>();
    d->connectionClock = options.connectionClock;
    d->sessionClock = options.sessionClock;
    d->linkPageHost = std::move(options.linkPageHost);
    d->httpClock = options.httpClock;
}

AppComposition::~AppComposition()
{
    // The window holds the session scope, whose container reads the services below.
    d->window.reset();
    delete d->texts.data();
    CommonSvg::setRemoteLoader({});
    setPersistenceErrorReporter({});
    setBackendFolder({});
    // What still waited for a first frame that never came goes on, and finds
    // its session gone.
    FirstFrameGate::instance().open();
}

QMainWindow *AppComposition::window() const
{
    return d->window.get();
}

const AppConfig &AppComposition::config() const
{
    return d->config;
}

QStringList AppComposition::unsetRequiredProviders(ProviderContainer &container)
{
    QStringList unset;
    if (!isSet(container, areaRegistryProvider))
        unset.append(u"areaRegistryProvider"_s);
    if (!isSet(container, authBaseUrlProvider))
        unset.append(u"authBaseUrlProvider"_s);
    if (!isSet(container, sessionTokenSourceProvider))
        unset.append(u"sessionTokenSourceProvider"_s);
    if (!isSet(container, livenessProbeUrlProvider))
        unset.append(u"livenessProbeUrlProvider"_s);
    if (!isSet(container, reverbAuthApiProvider))
        unset.append(u"reverbAuthApiProvider"_s);
    if (!isSet(container, companyRepositoryProvider))
        unset.append(u"companyRepositoryProvider"_s);
    if (!isSet(container, companySettingRepositoryProvider))
        unset.append(u"companySettingRepositoryProvider"_s);
    if (!isSet(container, companySignOutProvider))
        unset.append(u"companySignOutProvider"_s);
    if (!isSet(container, companyLogoutProvider))
        unset.append(u"companyLogoutProvider"_s);
    if (!isSet(container, profileRepositoryProvider))
        unset.append(u"profileRepositoryProvider"_s);
    if (!isSet(container, settingsRepositoryProvider))
        unset.append(u"settingsRepositoryProvider"_s);
    if (!isSet(container, appLanguageSinkProvider))
        unset.append(u"appLanguageSinkProvider"_s);
    if (!isSet(container, conversationRepositoryProvider))
        unset.append(u"conversationRepositoryProvider"_s);
    if (!isSet(container, messageRemoteDataSourceProvider))
        unset.append(u"messageRemoteDataSourceProvider"_s);
    if (!isSet(container, messageRepositoryProvider))
        unset.append(u"messageRepositoryProvider"_s);
    if (!isSet(container, attachmentRepositoryProvider))
        unset.append(u"attachmentRepositoryProvider"_s);
    if (!isSet(container, downloadedAttachmentRepositoryProvider))
        unset.append(u"downloadedAttachmentRepositoryProvider"_s);
    if (!isSet(container, messageRefactorRepositoryProvider))
        unset.append(u"messageRefactorRepositoryProvider"_s);
    if (!isSet(container, activeNowRepositoryProvider))
        unset.append(u"activeNowRepositoryProvider"_s);
    if (!isSet(container, fileUploadRepositoryProvider))
        unset.append(u"fileUploadRepositoryProvider"_s);
    if (!isSet(container, mediaPickerProvider))
        unset.append(u"mediaPickerProvider"_s);
    if (!isSet(container, messageDraftRepositoryProvider))
        unset.append(u"messageDraftRepositoryProvider"_s);
    if (!isSet(container, messageExpiryClocksProvider))
        unset.append(u"messageExpiryClocksProvider"_s);
    // Company members.
    if (!isSet(container, memberRepositoryProvider))
        unset.append(u"memberRepositoryProvider"_s);
    if (!isSet(container, memberServiceProvider))
        unset.append(u"memberServiceProvider"_s);
    if (!isSet(container, profileCardServiceProvider))
        unset.append(u"profileCardServiceProvider"_s);
    if (!isSet(container, companySelectMembersProvider))
        unset.append(u"companySelectMembersProvider"_s);
    if (!isSet(container, memberPositionPickerProvider))
        unset.append(u"memberPositionPickerProvider"_s);
    if (!isSet(container, memberRoleFormOpenerProvider))
        unset.append(u"memberRoleFormOpenerProvider"_s);
    if (!isSet(container, openGraphFetcherProvider))
        unset.append(u"openGraphFetcherProvider"_s);
    // Without it the pictures of link previews are refused, never fetched unchecked.
    if (!container.read(fileCacheOutsideDownloaderProvider))
        unset.append(u"fileCacheOutsideDownloaderProvider"_s);
    if (!isSet(container, chatAudioGatewayProvider))
        unset.append(u"chatAudioGatewayProvider"_s);
    if (!isSet(container, meetingMinuteAudioGatewayFactoryProvider))
        unset.append(u"meetingMinuteAudioGatewayFactoryProvider"_s);
    if (!isSet(container, attachmentConversationRulesProvider(QString())))
        unset.append(u"attachmentConversationRulesProvider"_s);
    if (!isSet(container, documentViewerLauncherProvider))
        unset.append(u"documentViewerLauncherProvider"_s);
    if (!isSet(container, signatureRepositoryProvider))
        unset.append(u"signatureRepositoryProvider"_s);
    if (!isSet(container, screenAwakeInhibitorProvider))
        unset.append(u"screenAwakeInhibitorProvider"_s);
    if (!isSet(container, signedCopySendProvider))
        unset.append(u"signedCopySendProvider"_s);
    if (!isSet(container, signedCopyRefreshProvider))
        unset.append(u"signedCopyRefreshProvider"_s);
    return unset;
}

void AppComposition::Process::loadPlugins()
{
    plugins = std::make_unique<PluginHost>();
    if (pluginDir.isEmpty())
        return;
    const auto notLoaded = [](const PluginLoadError &error) {
        devWarn(lcAppStart(), u"PluginHost",
                u"plug-in not loaded: "_s + QString::fromStdString(error.message));
    };
    // The device identifier and the others load with their first call: most
    // starts make none before their first screen, some none at all.
    for (const PluginLoadError &error : plugins->loadPluginsFrom(
             pluginDir.toStdString(), PluginHost::Loading::onFirstUse, notLoaded))
        notLoaded(error);
}

QCoro::Task<std::optional<int>> AppComposition::start()
{
    // What the first screen does not show (the real-time link's libraries, the
    // credential store) waits until it has been painted, or a second at most
    // for a start that is not shown; held before the preferences open, which
    // leave the store for later.
    FirstFrameGate::instance().hold(systemClock(), kFirstFrameLimit);
    // The preferences are read on their writer's thread beside the steps
    // below; the first screen waits for them.
    startDetached(sharedPrefs().init());
    d->loadPlugins();
    d->captureProtection = std::make_unique<UnsupportedScreenCaptureProtection>();
    d->captureGuard = std::make_unique<ScreenCaptureGuard>(*d->captureProtection);
    // The reporter behind the facade; the database's and file cache's errors go to it.
    ErrorReportService::installProcessReporter(&d->plugins->messenger());

    auto bootstrapping = ErrorReportService::bootstrap(&d->config);
    co_await std::move(bootstrapping);
    auto starting = d->startApp();
    co_return co_await std::move(starting);
}

QCoro::Task<std::optional<int>> AppComposition::Process::startApp()
{
    // A block a previous run left on is lifted before any later one.
    (void)captureGuard->releaseStaleBlock();
    initializeMediaBackend();

    const QString iniPath = preferencesIniPath();
    restrictDataFolderToOwner(QFileInfo(iniPath).absolutePath());
    restrictCacheFolderToOwner(privateCacheFolder());
    // What a composer of an earlier run wrote and never sent (the program
    // runs once per user, so no composer holds these files now).
    emptyComposerTempFolder();
    if (const std::optional<QString> problem = preferencesStoreProblem(iniPath)) {
        // Without its preferences the program cannot restore or keep anything.
        std::fprintf(stderr, "tavrin: cannot open the preferences store: %s\n",
                     problem->toLocal8Bit().constData());
        co_return 3;
    }
    SharedPrefUtils &prefs = sharedPrefs();
    auto opening = prefs.init();
    co_await std::move(opening);
    auto sweeping = TicketingPrefsSweep::removeResidue(prefs);
    co_await std::move(sweeping);
    tokens = std::make_shared<SessionTokenSource>(prefs);

    DeviceBootstrap::initialize(std::make_shared<DeviceRepositoryImpl>(
        std::make_shared<SettingsDeviceLocalDataSource>(iniPath),
        std::make_shared<DevicePlatformDataSource>(
            std::make_shared<PluginUdidSource>(plugins->messenger()))));

    encryption =
        std::make_shared<const EncryptionService>([key = config.shEncryptKey] { return key; });
    prefs.setEncryptionService(encryption);

    push = std::make_shared<PushyServiceImpl>();
    push->init();

    window = std::make_unique<QMainWindow>();
    window->setWindowTitle(MyApp::kWindowTitle);
    onFirstScreenPaint(
        *window, [] { QTimer::singleShot(0, qApp, [] { FirstFrameGate::instance().open(); }); });
    // The whole process reads its texts here; the application view keeps it
    // on the session's language.
    texts = new LocalizationScope(qApp);
    applyWindowLimits(*window);
    // Navigation breadcrumbs and the reporter's transaction follow the pages.
    auto *navigation = new ReportNavigatorObserver(window.get());
    QObject::connect(&appRouteObserver(), &AppRouteObserver::didPush, navigation,
                     &ReportNavigatorObserver::didPush);
    QObject::connect(&appRouteObserver(), &AppRouteObserver::didPop, navigation,
                     &ReportNavigatorObserver::didPop);
    // The "System" theme follows the desktop's colour scheme as it changes.
    new SystemColorSchemeWatcher(window.get());

    BaseAPIService::setSharedEnvironment(apiEnvironment(config, tokens, httpClock));
    // Web pictures of the kit come through the session's file cache.
    CommonSvg::setRemoteLoader(&loadRemoteSvg);
    // A forced sign-out (an expired token) brings back the sign-in screen.
    AuthSessionExpiryOptions expiryOptions;
    expiryOptions.tokens = tokens;
    expiryOptions.notice = signOutNotice;
    auto *expiry = new AuthSessionExpiryHost(std::move(expiryOptions), window.get());
    expiry->install(AuthRedirectService::instance());

    AppSessionScope::Options scope;
    scope.createContainer = [this] { return createSessionContainer(); };
    scope.buildContent = [](ProviderContainer &container, QWidget *parent) -> QWidget * {
        auto *content = new MyApp(container, parent);
        // Message bodies: the session's member and its own layout cache.
        bindMessageBodySession(container, content);
        return content;
    };
    scope.popToFirstRoute = [] {
        if (Navigator *root = Navigator::root())
            root->popUntilFirst();
    };
    // The cache's leftover, idle and size sweeps run once, after the first frame.
    scope.afterFirstFrame = [](ProviderContainer &container) {
        (void)container.read(fileCacheBootProvider);
    };
    scope.prefs = &prefs;
    window->setCentralWidget(new AppSessionScope(std::move(scope)));
    window->show();
    co_return std::nullopt;
}

std::unique_ptr<ProviderContainer> AppComposition::Process::createSessionContainer()
{
    CleanerServices services;
    services.database = &appDatabase();
    services.prefs = &sharedPrefs();
    services.areas = areas.get();
    // The container being torn down is still the current one while its
    // cleaners run.
    services.disconnectSocket = socketDisconnectHook([]() -> ReverbService * {
        ProviderContainer *session = currentSessionContainer();
        return session && session->exists(reverbServiceProvider)
                   ? session->read(reverbServiceProvider).get()
                   : nullptr;
    });
    services.clearFileCache = fileCacheClearHook([]() -> std::shared_ptr<ClearCacheUseCase> {
        ProviderContainer *session = currentSessionContainer();
        return session ? session->read(clearCacheUseCaseProvider) : nullptr;
    });
    // A session that never recorded has no recorder to halt.
    services.haltDraftPersistence = [] {
        ProviderContainer *session = currentSessionContainer();
        if (session && session->exists(liveRecordingNotifierProvider))
            session->read(liveRecordingNotifierProvider.notifier()).haltDraftPersistence();
    };
    // Reading the queue builds it when the session never did, so that partial
    // files an earlier session left are cleared too.
    services.abandonDownloads = [] {
        ProviderContainer *session = currentSessionContainer();
        return abandonSessionDownloads(
            session ? &session->read(attachmentDownloadQueueProvider.notifier()) : nullptr);
    };
    // The sign-in footer's version control reads the container it lives in.
    auto self = std::make_shared<ProviderContainer *>(nullptr);
    auto teardown = std::make_shared<ShellSessionTeardown>(buildSessionCleanerLists(services));
    const AppConfig &cfg = config;
    std::vector<Override> overrides{
        areaRegistryProvider.overrideWithValue(areas), shellMenuActionsOverride(),
        authBaseUrlProvider.overrideWithValue(cfg.defaultUrl),
        sessionTeardownProvider.overrideWithValue(std::shared_ptr<SessionTeardown>(teardown)),
        sessionTokenSourceProvider.overrideWithValue(tokens),
        signOutNoticeProvider.overrideWithValue(signOutNotice),
        errorReportScopeProvider.overrideWithValue(ErrorReportService::sessionScope()),
        pushTokenSourceProvider.overrideWithValue(std::shared_ptr<PushTokenSource>(push)),
        livenessProbeUrlProvider.overrideWithValue(
            QUrl(cfg.defaultUrl + ApiConstants::kHealthCheck)),
        unsavedWorkSourceProvider.overrideWith([areas = areas](Ref &ref) {
            return std::shared_ptr<UnsavedWorkSource>(std::make_shared<StoreUnsavedWorkSource>(
                *areas, AreaStores{&appDatabase(), &sharedPrefs()}, &ref.container()));
        }),
        reverbEndpointProvider.overrideWithValue(
            std::optional<ReverbEndpoint>(ReverbEndpoint{cfg.websocketUrl, cfg.reverbAppKey})),
        // The session's own client: the channel signatures end with the session.
        reverbAuthApiProvider.overrideWith(
            [url = cfg.defaultUrl](Ref &ref) { return ref.watch(sessionApiProvider(url)); }),
        reverbChannelAuthorizerOverride(), authRepositoryImplOverride(),
        socketSessionProvider.overrideWith(
            [](Ref &ref) { return socketSessionOf(ref.watch(sessionProvider)); }),
        updateCheckSourcesProvider.overrideWithValue(
            UpdateCheckSources::fromConfig(cfg, QCoreApplication::applicationVersion())),
        // Google Calendar: the link requests, the desktop's browser for the
        // sign-in, and the browser's return link starting the link state afresh.
        googleCalendarRepositoryImplOverride(cfg.defaultUrl), desktopBrowserOverride(),
        googleCalendarStatusRefreshProvider.overrideWith([](Ref &ref) {
            ProviderContainer *session = &ref.container();
            return GoogleCalendarStatusRefresh(
                [session] { return reloadGoogleCalendarLink(*session); });
        }),
        authVersionWidgetProvider.overrideWith([self](Ref &) {
            return AuthFooterWidgetFactory([self](QWidget *parent) -> QWidget * {
                return *self ? new CheckUpdateVersionWidget(**self, parent) : nullptr;
            });
        }),
        // Companies: the service's requests, the pushed new companies and role
        // refreshes (the current company's holder stores the role), the sign-out
        // offered by the company screens.
        companyRepositoryImplOverride(cfg.defaultUrl),
        companySettingRepositoryImplOverride(cfg.defaultUrl), sessionFeatureSocketTargetOverride(),
        sessionCompanyRoleWriterOverride(), companySignOutProvider.overrideWith([](Ref &ref) {
            ProviderContainer *session = &ref.container();
            return CompanySignOut([session](QWidget *context) {
                if (context)
                    startDetached(confirmAndLogout(context, *session), context, [](bool) {});
            });
        }),
        companyLogoutProvider.overrideWith([](Ref &ref) {
            ProviderContainer *session = &ref.container();
            return CompanyLogout(
                [session] { return session->read(authControllerProvider.notifier()).logout(); });
        }),
        // Roles and permissions: the fetched role, the set every gate reads,
        // the system role list.
        rolePermissionRepositoryImplOverride(cfg.defaultUrl), currentPermissionsOverride(),
        systemRoleListOverride(), settingsCategoryPagesOverride(),
        roleCurrentCompanyProvider.overrideWith(
            [](Ref &ref) { return ref.watch(currentCompanyProvider); }),
        // Chat: the conversation requests with their device copy, the lists' cursors
        // for the socket's conversation check, and the message requests.
        conversationRepositoryImplOverride(cfg.defaultUrl), conversationCheckPortOverride(),
        messageRemoteDataSourceOverride(cfg.defaultUrl),
        // The message repository over those requests, the stores and the socket.
        messageRepositoryImplOverride(),
        // Attachment downloads: the transfers on DEFAULT_URL and the saved-file records.
        attachmentRepositoryImplOverride(cfg.defaultUrl),
        downloadedAttachmentRepositoryImplOverride(),
        // The rewrite of drafts and the active-now question of direct chats.
        messageRefactorRepositoryImplOverride(cfg.defaultUrl), activeNowRepositoryImplOverride(),
        // The room's disappearing-message clocks over the device's expiry records.
        messageExpiryClocksOverride(),
        // The conversation lists behind the chat-list router's events, how an
        // opened conversation is shown, and the capture block's guard.
        conversationListSocketTargetOverride(), conversationOpenerOverride(),
        screenCaptureGuardProvider.overrideWithValue(captureGuard.get()),
        // Link previews: the page reader that only reaches the public internet,
        // for the pages and the pictures they name; voice and audio
        // attachments: the one libmpv player.
        openGraphFetcherImplOverride(linkPageHost), linkPreviewPictureImplOverride(),
        chatAudioGatewayImplOverride()};

    // A room's incoming media go to automatic download within its conversation's policy.
    overrides.push_back(roomMediaAutoDownloadProvider.overrideWith(
        [](Ref &ref, const QString &slug) -> std::shared_ptr<RoomMediaAutoDownload> {
            return ref.watch(roomAutoDownloadProvider(slug));
        }));
    // A buzz knocks unless the user turned notification sounds off.
    overrides.push_back(
        buzzSoundPlayerProvider.overrideWith([sounds = sounds](Ref &) -> std::function<void()> {
            return [sounds] { NotificationUtils::playBuzzSound(*sounds, sharedPrefs()); };
        }));

    // The profile and account settings: repositories, language, live profile.
    for (Override &each : profileSettingsOverrides(cfg.defaultUrl))
        overrides.push_back(std::move(each));
    // Uploads: the upload server's client, the file choosers, the logo and photo uploads.
    for (Override &each : uploadOverrides(cfg))
        overrides.push_back(std::move(each));
    // Company memories: the lists' repository and cache, and their check.
    for (Override &each : memoryOverrides(cfg.defaultUrl))
        overrides.push_back(std::move(each));
    // AI settings: the session's AI client on DEFAULT_URL.
    for (Override &each : aiProviderOverrides(cfg.defaultUrl))
        overrides.push_back(std::move(each));
    // AI behaviours: the kit's behaviour options and the member list's action.
    for (Override &each : aiBehaviourOverrides())
        overrides.push_back(std::move(each));
    // AI keywords: the mentionable keywords' repository and cache.
    for (Override &each : keywordOverrides(cfg.defaultUrl))
        overrides.push_back(std::move(each));
    // Notifications: the requests on DEFAULT_URL, the chosen sound, and what
    // opening one reaches in other areas.
    for (Override &each : notificationOverrides(cfg.defaultUrl, sounds))
        overrides.push_back(std::move(each));
    // Meeting minutes: the list's repository and cache, and its check.
    for (Override &each : meetingMinuteOverrides(cfg.defaultUrl))
        overrides.push_back(std::move(each));
    // Departments: the organisation chart's requests on DEFAULT_URL.
    for (Override &each : organizationChartOverrides(cfg.defaultUrl))
        overrides.push_back(std::move(each));
    for (Override &each : aiAssistantOverrides(cfg.defaultUrl))
        overrides.push_back(std::move(each));
    // Company members: the service's member requests and the directory every
    // member picker reads.
    overrides.push_back(memberRepositoryImplOverride(cfg.defaultUrl));
    overrides.push_back(memberServiceImplOverride(cfg.defaultUrl));
    overrides.push_back(profileCardServiceImplOverride(cfg.defaultUrl));
    overrides.push_back(companySelectMembersOverride());
    // Report drafts kept on the service, for the pending list and the report editor.
    overrides.push_back(messageDraftRepositoryImplOverride(cfg.defaultUrl));
    for (Override &each : memberRoleWiringOverrides())
        overrides.push_back(std::move(each));
    // Conversation rosters: the company member actions reload every cached roster.
    overrides.push_back(conversationRostersRefreshOverride());
    // What the confidentiality tour may promise about screen captures here.
    overrides.push_back(screenCaptureBlockedProvider.overrideWithValue(
        captureProtection && captureProtection->isEnforced()));
    overrides.push_back(memberPhotoPortOverride(cfg));
    // The message's media views: what each conversation lets them do, the
    // stored voice-note waveforms.
    for (Override &each : attachmentViewOverrides())
        overrides.push_back(std::move(each));
    // The chat home: row buzz, shell ports, personal chats and the confidential set.
    for (Override &each : chatHomeOverrides())
        overrides.push_back(std::move(each));
    // The document viewer: the file cards' launcher, saved signatures, signed copies.
    for (Override &each : documentViewerOverrides(cfg.defaultUrl))
        overrides.push_back(std::move(each));
    if (connectionClock)
        overrides.push_back(livenessClockProvider.overrideWithValue(connectionClock));
    auto container = sessionClock
                         ? std::make_unique<ProviderContainer>(std::move(overrides), *sessionClock)
                         : std::make_unique<ProviderContainer>(std::move(overrides));
    *self = container.get();
    container->read(sessionProvider.notifier()).restoreSession();
    // A restored token whose user record did not read: the user comes again
    // from the service, so the session is the one its sign-in made.
    (void)container->read(restoredSessionUserProvider);
    // The message store's start-of-session sweep (idle rooms, interrupted sends, old uploads).
    (void)container->read(chatBootSweepProvider);
    // The open conversation's room: its channel, refresh signals and the
    // refresh after every socket reconnection.
    (void)container->read(messageReconnectResyncProvider);
    (void)container->read(openRoomProvider);
    // The capture block follows the open confidential conversation and ends
    // with this container.
    (void)container->read(screenCaptureSessionReleaseProvider);
    // Finished manual downloads are told by toast for the session's life.
    (void)container->read(downloadOutcomeToastsProvider);
    // The lists follow the room's open conversation (unread and capture rules).
    (void)container->read(conversationListActiveSlugBridgeProvider);
    return container;
}

} // namespace tavrin
