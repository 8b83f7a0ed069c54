/*
 * Turns a push into a desktop notification, and a tap on it into a navigation route. Showing first
 * checks whether the user has that conversation open, then gets the picture through a disk cache,
 * hands the notification to the notifier and plays the sound. The payload's JSON travels with the
 * notification and comes back on a tap, when it is decoded and tapRouted is emitted. initialize
 * has to run before taps can arrive, because it installs the tap handler. Work that resumes after
 * a wait must allow for this object being gone.
 */
#include "utils/notifications/notification_utils.h"

#include "core/async/detached_task.h"
#include "core/network/http_client.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/storage/private_files.h"
#include "core/time/clock.h"
#include "l10n/app_localizations.h"
#include "utils/logging.h"
#include "utils/notifications/notification_payload.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPromise>
#include <QStringList>
#include <QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr std::chrono::milliseconds kPictureConnectTimeout{4'000};
constexpr std::chrono::milliseconds kPictureReceiveTimeout{5'000};
// Seven days: 7 × 86,400 seconds.
constexpr std::chrono::seconds kPictureCacheMaxAge{604'800};
constexpr auto kAlertsChannelPrefix = "miravel_alerts";
constexpr auto kAppLanguagePreference = "app_language";

using PicturePromise = QPromise<std::optional<QString>>;

// Writes beside the target first, so a reader never sees half a picture.
std::optional<QString> writePictureFile(QByteArray bytes, QString target, qint64 nowMicros)
{
    // Runs on a worker thread, so it takes its arguments by value and touches no member.
    const QFileInfo info(target);
    if (!makePrivateFolder(info.absolutePath()))
        return std::nullopt;
    // The temporary file lies in the target's folder, so the rename stays within one file system.
    // The time stamp sets it apart from leftovers of earlier writes.
    const QString temporary = target + u'.' + QString::number(nowMicros) + u".tmp"_s;
    QFile file(temporary);
    if (!openPrivateFile(file))
        return std::nullopt;
    // write may do no more than fill QFile's buffer, so a full disk can first show up in flush.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written) {
        QFile::remove(temporary);
        return std::nullopt;
    }
    // QFile::rename does not overwrite, so an existing target has to be removed first.
    QFile::remove(target);
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        return std::nullopt;
    }
    return target;
}

void prunePictureFolder(QString folder, QDateTime cutoff)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // Temporary files left by an interrupted write are listed too and go once they are old enough.
    // Symbolic links are left out.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (entry.lastModified() < cutoff)
            QFile::remove(entry.absoluteFilePath()); // one stubborn file does not stop the rest
    }
}

// Logging lives outside the coroutines: the category macros' locals must not sit in a frame.
void logSuppressed()
{
    qCInfo(lcNotificationPayload) << "suppressed: user is already viewing this conversation";
}

// Titles, bodies and payloads are message content: only the id is logged.
void logShown(int id)
{
    qCInfo(lcNotificationPayload) << "show → id=" << id;
}

void logPictureFailure(const QString &problem)
{
    qCWarning(lcNotificationPayload).noquote()
        << u"notification image download failed, using launcher fallback: "_s + problem;
}

bool hasPictureExtension(const QString &path)
{
    return !NotificationPayload::imageExtension(path).isEmpty();
}

// A plain client of its own: no service headers, and gone when the download ends.
QCoro::Task<> runPictureDownload(QString url, QString target, Clock &clock,
                                 std::shared_ptr<PicturePromise> promise)
{
    // Both outlive the inner block, which destroys the client and its network manager before the
    // result is handed out.
    std::optional<QString> file;
    QString problem;
    {
        QNetworkAccessManager network;
        HttpClientOptions options;
        options.connectTimeout = kPictureConnectTimeout;
        options.receiveTimeout = kPictureReceiveTimeout;
        options.defaultHeaders.clear();
        HttpClient client(std::move(options), network, clock);
        auto request = std::make_shared<HttpRequest>();
        request->path = url;
        request->responseType = ResponseType::Bytes;
        auto sending = client.send(request);
        Result<HttpResponse> result = co_await std::move(sending);
        if (const Failure *failure = result.failure()) {
            problem = failure->message;
        } else if (result.data()->statusCode != 200) {
            problem = u"status "_s + QString::number(result.data()->statusCode);
        } else if (result.data()->rawBody.isEmpty()) {
            problem = u"empty body"_s;
        } else {
            // The write goes to the thread pool, so the thread running this coroutine does not
            // wait for the disk.
            auto writing = QtConcurrent::run(writePictureFile, result.data()->rawBody, target,
                                             clock.now().micros());
            file = co_await std::move(writing);
            if (!file)
                problem = u"could not write the picture file"_s;
        }
    }
    if (!file)
        logPictureFailure(problem);
    // Reached after a failure too, then with nullopt, so that the callers waiting on the shared
    // future can go on and show their notification without a picture.
    promise->addResult(file);
    promise->finish();
}

} // namespace

NotificationUtils::NotificationUtils(DesktopNotifier &notifier, NotificationSoundPlayer &sounds,
                                     SharedPrefUtils &prefs, Clock &clock, Options options,
                                     QObject *parent)
    : QObject(parent)
    , m_notifier(notifier)
    , m_sounds(sounds)
    , m_prefs(prefs)
    , m_clock(clock)
    , m_hooks(std::move(options.hooks))
    // The user's cache, not a fixed name in the shared temporary folder that
    // another account could make first (and so read or plant pictures).
    , m_imageCacheFolder(options.imageCacheFolder.isEmpty() ? privateCacheFolder(u"noti_images"_s)
                                                            : std::move(options.imageCacheFolder))
{
    // Lets the route be passed through queued signal connections.
    qRegisterMetaType<NotificationTapRoute>();
}

NotificationUtils::~NotificationUtils()
{
    // The notifier is held by reference and used here, so it must outlive this object. Taking the
    // handler out ends the calls into it.
    m_notifier.setTapHandler({});
}

QCoro::Task<> NotificationUtils::initialize()
{
    // The notifier keeps the handler below, so the handler holds a guarded pointer instead of
    // this.
    const QPointer<NotificationUtils> alive(this);
    // The result is not used: when the service cannot be reached, the notifier drops what it is
    // given, and the cache is still pruned.
    m_notifier.initialize();
    m_notifier.setTapHandler([alive](const QString &payload) {
        if (alive) {
            Q_EMIT alive->notificationResponse(payload);
            alive->notificationTapBackground(payload);
        }
    });
    auto pruning = pruneImageCache();
    co_await std::move(pruning);
}

QCoro::Task<> NotificationUtils::pruneImageCache()
{
    const QDateTime cutoff = QDateTime::fromMSecsSinceEpoch(m_clock.now().millis())
                                 .addSecs(-kPictureCacheMaxAge.count());
    // Folder and cutoff are copied for the worker, which therefore needs nothing from this object
    // while it runs.
    auto pruning = QtConcurrent::run(prunePictureFolder, m_imageCacheFolder, cutoff);
    co_await std::move(pruning);
}

QCoro::Task<> NotificationUtils::showNotificationWithActions(QString body, QJsonObject payload,
                                                             QString title,
                                                             std::optional<QString> imageUrl)
{
    const QPointer<NotificationUtils> alive(this);
    // Checked before the picture is resolved, so a suppressed push causes no download and no
    // sound.
    if (NotificationPayload::suppressInChatBanner(
            payload, m_prefs.getString(QString::fromLatin1(kActiveChatPreference)))) {
        logSuppressed();
        co_return;
    }
    // The sound setting and the chosen sound are read before the wait, so changing them during a
    // download does not affect this notification.
    const bool soundOn = soundsOn(m_prefs);
    const std::optional<QString> sound =
        soundOn && m_hooks.selectedSoundId ? m_hooks.selectedSoundId() : std::nullopt;
    auto resolving = resolveNotificationImageFile(std::move(imageUrl));
    const std::optional<QString> picture = co_await std::move(resolving);
    // A download can take seconds and this object may be destroyed meanwhile, so no member may be
    // used before this check.
    if (!alive)
        co_return;

    DesktopNotification notification;
    // A push with a text id gets the same number each time: a repeat replaces the earlier
    // notification, and cancelForPushId can find it. Other pushes take the next counter value.
    notification.id = NotificationPayload::notificationIdFor(payload, m_idCounter);
    notification.title = std::move(title);
    notification.body = std::move(body);
    // The whole payload goes along, because this text is what navigateFromPayload has to work with
    // after a tap.
    notification.payload = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    if (sound)
        notification.channel = QString::fromLatin1(kAlertsChannelPrefix) + u'_' + *sound;
    // The file's extension comes from the URL's path. A picture whose URL has no known extension
    // is cached all the same, but the notification is shown without it.
    if (picture && hasPictureExtension(*picture))
        notification.imagePath = picture;
    const auto language = m_prefs.getString(QString::fromLatin1(kAppLanguagePreference));
    notification.openActionLabel = AppLocalizations::forLanguageCode(language.value_or(QString()))
                                       .notificationsLocalOpenAction();
    notification.suppressSound = true; // the chosen sound is played here, not by the desktop
    logShown(notification.id);
    m_notifier.show(std::move(notification));
    if (soundOn && m_hooks.playSelectedSound)
        m_hooks.playSelectedSound();
}

QCoro::Task<std::optional<QString>>
NotificationUtils::resolveNotificationImageFile(std::optional<QString> url)
{
    if (!url)
        co_return std::nullopt;
    const std::optional<QString> name = NotificationPayload::imageCacheFileName(*url);
    if (!name)
        co_return std::nullopt;
    const QString target = m_imageCacheFolder + u'/' + *name;
    const QFileInfo cached(target);
    // An empty file does not count as cached and is fetched again. The age is not looked at here;
    // old files go when initialize prunes the folder.
    if (cached.isFile() && cached.size() >= 1)
        co_return target;

    // The same hash starts the cached file's name, so URLs that differ just in host or query share
    // one download.
    const QString hash = NotificationPayload::stableHashHex(QUrl(*url).path());
    QFuture<std::optional<QString>> future = m_imageDownloadsInFlight.value(hash);
    // For an unknown key, value has returned a default future that no download will complete, so
    // the presence of the key decides.
    if (!m_imageDownloadsInFlight.contains(hash)) {
        auto promise = std::make_shared<PicturePromise>();
        promise->start();
        future = promise->future();
        // Entered before the download begins: the coroutine starts running as soon as it is
        // called, and the removal below must not come before this insertion.
        m_imageDownloadsInFlight.insert(hash, future);
        auto download = runPictureDownload(*url, target, m_clock, promise);
        // Removing the key lets a later request start afresh. If it stayed, a failed download
        // would keep answering for this picture.
        startDetached(std::move(download), this,
                      [this, hash] { m_imageDownloadsInFlight.remove(hash); });
    }
    // Nothing after this wait uses a member, so it may resume when the object is already gone.
    const std::optional<QString> file = co_await future;
    co_return file;
}

void NotificationUtils::cancelForPushId(const QString &pushId)
{
    // Wrapping the id in a payload sends it through the same reader that showing uses, so both
    // sides arrive at the same number. An empty push id gives none and ends in the warning.
    QJsonObject payload;
    payload.insert(u"id"_s, pushId);
    const std::optional<int> id = NotificationPayload::notificationIdForPushId(payload);
    if (!id) {
        qCWarning(lcNotificationPayload).noquote() << u"cancel failed for push "_s + pushId;
        return;
    }
    m_notifier.cancel(*id);
}

bool NotificationUtils::soundsOn(const SharedPrefUtils &prefs)
{
    // Sounds count as on until the user's choice has been stored.
    return prefs.getBool(QString::fromLatin1(kSoundOnPreference), true).value_or(true);
}

void NotificationUtils::playBuzzSound()
{
    playBuzzSound(m_sounds, m_prefs);
}

void NotificationUtils::playBuzzSound(NotificationSoundPlayer &sounds, const SharedPrefUtils &prefs)
{
    if (soundsOn(prefs))
        sounds.playAsset(QString::fromLatin1(kBuzzSoundAsset));
}

void NotificationUtils::notificationTapBackground(const QString &payloadText)
{
    qCInfo(lcNotificationPayload) << "notification tap (background)";
    navigateFromPayload(payloadText);
}

PushNavigationDecision NotificationUtils::defaultPushNavigation(std::optional<QString> slug,
                                                                std::optional<QString> event,
                                                                std::optional<bool> isExternal,
                                                                std::optional<QString> messageId)
{
    static const QStringList opensConversation{u"private_message_received"_s, u"user_mentioned"_s,
                                               u"message_replied"_s, u"message_commented"_s,
                                               u"message_buzzed"_s};
    // The event is compared with its case, so "User_Mentioned" does not match. A missing slug, a
    // missing event or an unlisted one gives a decision without a slug.
    if (!slug || !event || !opensConversation.contains(*event))
        return {};
    return PushNavigationDecision{std::move(slug), std::move(messageId),
                                  isExternal.value_or(false)};
}

void NotificationUtils::navigateFromPayload(const QString &payloadText)
{
    if (payloadText.isEmpty())
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payloadText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcNotificationPayload) << "failed to decode notification payload";
        return;
    }
    // Valid JSON that is not an object, such as a list, is dropped without a warning.
    if (!document.isObject())
        return;
    // An unset hook counts as mounted. A tap that comes while the navigator is not mounted is
    // dropped, not kept for later.
    if (m_hooks.navigatorMounted && !m_hooks.navigatorMounted())
        return;
    const QJsonObject payload = document.object();
    const auto textOf = [&payload](const QString &key) -> std::optional<QString> {
        const QJsonValue value = payload.value(key);
        return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    };
    const std::optional<QString> type = textOf(u"type"_s);
    const std::optional<QString> event = textOf(u"event"_s);
    const std::optional<QString> messageId = NotificationPayload::resolveMessageId(payload);
    // The hook replaces the default decision entirely, including its list of events, and receives
    // the same four values.
    const auto decide = m_hooks.decidePushNavigation ? m_hooks.decidePushNavigation
                                                     : &NotificationUtils::defaultPushNavigation;
    const PushNavigationDecision decision =
        decide(NotificationPayload::resolveConversationSlug(payload), event,
               NotificationPayload::resolveIsExternal(payload), messageId);
    if (!decision.slug) {
        // Without a conversation to open, listeners still get a default route, except for an
        // incoming call, which emits nothing. A payload without a type compares as different and
        // so gets the default route.
        if (type != u"incoming_call"_s)
            Q_EMIT tapRouted(NotificationTapRoute{});
        return;
    }
    NotificationTapRoute route;
    route.target = NotificationTapTarget::Conversation;
    route.slug = *decision.slug;
    route.messageId = decision.messageId;
    route.isExternal = decision.isExternal;
    // Case is ignored here, unlike in defaultPushNavigation, which matters when a hook has made
    // the decision. Without an event this is false.
    route.buzz = event && event->toLower() == u"message_buzzed"_s;
    Q_EMIT tapRouted(route);
}

} // namespace tavrin

#include "moc_notification_utils.cpp"
