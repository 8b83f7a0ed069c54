// The keychain back end: QtKeychain reaches the system's credential store (the
// secret service over D-Bus). A plug-in of its own, so that a start that reads
// no secret maps neither it nor the libraries it loads.
#include "core/prefs/keychain_backend.h"

#include <QObject>

#include <qt6keychain/keychain.h>

namespace tavrin {

namespace {

KeychainAnswer answerOf(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError: return {KeychainAnswer::Status::done, {}, {}};
    case QKeychain::EntryNotFound: return {KeychainAnswer::Status::notFound, {}, {}};
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError: break;
    }
    return {KeychainAnswer::Status::unreachable, {}, job.errorString()};
}

template <class Job>
Job *startJob(const QString &service, const QString &key, const std::function<void(Job &)> &setUp,
              KeychainBackend::Done done)
{
    auto *job = new Job(service);
    // Never the library's plain-text fallback: that choice is the program's.
    job->setInsecureFallback(false);
    job->setKey(key);
    setUp(*job);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [done = std::move(done)](QKeychain::Job *finished) {
                         KeychainAnswer answer = answerOf(*finished);
                         if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished);
                             read && answer.status == KeychainAnswer::Status::done)
                             answer.text = read->textData();
                         done(std::move(answer));
                     });
    job->start(); // deletes itself once finished
    return job;
}

class QtKeychainBackend final
    : public QObject
    , public KeychainBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tavrin.backend.keychain/1")
    Q_INTERFACES(tavrin::KeychainBackend)
public:
    void read(const QString &service, const QString &key, Done done) const override
    {
        startJob<QKeychain::ReadPasswordJob>(
            service, key, [](QKeychain::ReadPasswordJob &) {}, std::move(done));
    }
    void write(const QString &service, const QString &key, const QString &value,
               Done done) const override
    {
        startJob<QKeychain::WritePasswordJob>(
            service, key, [&value](QKeychain::WritePasswordJob &job) { job.setTextData(value); },
            std::move(done));
    }
    void remove(const QString &service, const QString &key, Done done) const override
    {
        startJob<QKeychain::DeletePasswordJob>(
            service, key, [](QKeychain::DeletePasswordJob &) {}, std::move(done));
    }
};

} // namespace

} // namespace tavrin

#include "keychain_backend_plugin.moc"
