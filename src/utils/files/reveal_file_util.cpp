#include "utils/files/reveal_file_util.h"

#include "core/logging/dev_log.h"
#include "utils/logging.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <QCoroProcess>

#include <chrono>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

RevealFileUtil::RevealFileUtil(QString program)
    : m_program(std::move(program))
{
}

QString RevealFileUtil::defaultProgram()
{
#ifdef Q_OS_WIN
    return u"explorer"_s;
#elif defined(Q_OS_MACOS)
    return u"open"_s;
#else
    return u"xdg-open"_s;
#endif
}

QCoro::Task<bool> RevealFileUtil::revealInFileManager(QString path) const
{
    const QString folder = QFileInfo(path).absolutePath();
    // Resolved first: QCoro's start() does not end early on a program that cannot run.
    const QFileInfo asPath(m_program);
    const QString program = asPath.isAbsolute() ? (asPath.isExecutable() ? m_program : QString())
                                                : QStandardPaths::findExecutable(m_program);
    if (program.isEmpty()) {
        devWarn(lcRevealFileUtil(), u"RevealFileUtil", u"reveal failed: no program "_s + m_program);
        co_return false;
    }
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments({folder});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const bool started =
        co_await qCoro(process.get()).start(QIODevice::ReadOnly, std::chrono::seconds(10));
    if (!started) {
        devWarn(lcRevealFileUtil(), u"RevealFileUtil",
                u"reveal failed: "_s + process->errorString());
        co_return false;
    }
    // The opener hands the folder to the file manager and exits; a stuck one is not waited for
    // forever.
    co_await qCoro(process.get()).waitForFinished(std::chrono::seconds(30));
    co_return true;
}

} // namespace tavrin
