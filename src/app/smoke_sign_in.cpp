/*
 * Runs the start-up checks: one signs in through the real screen with synthetic keys and a click,
 * the other reports the time of the first paint, and both end the process with a printed line. The
 * sign-in is a small state machine in which a timer polls the shown screen and takes at most one
 * step per tick, while a socket notifier collects the one-time code from standard input. Both
 * sides end in typePendingCode, which holds the code until its field is visible. Everything runs
 * on the event loop, so the loop must be started for either check to finish.
 */
#include "app/smoke_sign_in.h"

#include "app/auth_wiring.h"
#include "app/first_screen_paint.h"
#include "app/root/root_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>

#include <link.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kSmokePollMs = 50;

// The shared objects mapped now (the executable and the loader's own among them).
int mappedObjectCount()
{
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *, size_t, void *counted) {
            ++*static_cast<int *>(counted);
            // A non-zero return would end the walk at this object; 0 lets it go on to the next.
            return 0;
        },
        &count);
    return count;
}

// Sends a press and a release for each character straight to the target. The key code is 0, so
// only the event's text carries the character. sendEvent returns after the target has handled the
// event, which is why events on the stack are enough.
void typeText(QWidget *target, const QString &text)
{
    target->setFocus(Qt::OtherFocusReason);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}

void finish(int code, const char *message)
{
    std::printf("smoke: %s\n", message);
    // Output to a pipe is buffered, so it is flushed before the exit. The exit only asks the event
    // loop to stop: callers still run on and have to return by themselves.
    std::fflush(stdout);
    QCoreApplication::exit(code);
}

// The steps of the scripted sign-in, advanced by a poll of the shown screen.
class SmokeSignIn final : public QObject {
public:
    // The window is the parent, so the object, its timers and its notifier go away with the
    // window.
    SmokeSignIn(QMainWindow &window, QString email, int timeoutMs)
        : QObject(&window)
        , m_window(&window)
        , m_email(std::move(email))
    {
        connect(&m_poll, &QTimer::timeout, this, &SmokeSignIn::advance);
        m_poll.start(kSmokePollMs);
        QTimer::singleShot(timeoutMs, this, [this] {
            // m_step is read when the time is up, so the message names the step being waited for
            // then.
            const QByteArray step = "timed out " + m_step;
            finish(1, step.constData());
        });
        m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_input, &QSocketNotifier::activated, this, &SmokeSignIn::readCode);
    }

private:
    void advance()
    {
        RootScreen *root = m_window ? shownRootScreen(*m_window) : nullptr;
        if (!root)
            return;
        // Checked before anything else, so a start that is already signed in ends with 0 without
        // typing.
        if (root->route() == RootRoute::mainLayout) {
            m_poll.stop();
            finish(0, "main window shown");
            return;
        }
        // From here on the form is left alone, so the button is pressed only once.
        if (m_requested) {
            typePendingCode(*root);
            return;
        }
        if (root->route() != kSignInRoute)
            return;
        auto *email = root->findChild<QWidget *>(u"authEmailField"_s);
        auto *login = root->findChild<QAbstractButton *>(u"loginButton"_s);
        auto *edit = email ? email->findChild<QLineEdit *>() : nullptr;
        // The form may not be built or shown yet; the next tick looks again.
        if (!edit || !login || !login->isVisible())
            return;
        // As a user would: type, then press once the screen has taken the
        // text in (the form renders on the turn after a change).
        if (!m_typed) {
            typeText(edit, m_email);
            m_typed = true;
            return;
        }
        if (!login->isEnabled())
            return;
        login->click();
        m_requested = true;
        m_step = "waiting for the one-time code on standard input";
        std::printf("smoke: code requested\n");
        std::fflush(stdout);
    }

    void readCode()
    {
        char buffer[64];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input or a read error. The notifier is switched off because a closed input stays
        // readable and would keep firing; the timeout still runs.
        if (n <= 0) {
            m_input->setEnabled(false);
            return;
        }
        // A line may come in pieces: "12" and then "34\n" give the code "1234". Nothing is typed
        // before the newline.
        m_line += QByteArray(buffer, static_cast<qsizetype>(n));
        const qsizetype end = m_line.indexOf('\n');
        if (end < 0)
            return;
        m_pendingCode = QString::fromLatin1(m_line.left(end)).trimmed();
        m_line.remove(0, end + 1);
        // Tries at once; if the field is not up yet, the poll tries again after the code has been
        // requested.
        if (RootScreen *root = m_window ? shownRootScreen(*m_window) : nullptr)
            typePendingCode(*root);
    }

    // The code can arrive before the service's answer has brought the code
    // step up: it waits for its field.
    void typePendingCode(RootScreen &root)
    {
        if (m_pendingCode.isEmpty())
            return;
        QWidget *otp = root.findChild<QWidget *>(u"otpField"_s);
        if (!otp || !otp->isVisible())
            return;
        // Empties the pending code as it is typed, so later ticks return early and do not type it
        // twice.
        typeText(otp, std::exchange(m_pendingCode, QString()));
        m_step = "waiting for the main window";
    }

    QPointer<QMainWindow> m_window;
    QString m_email;
    QTimer m_poll;
    QSocketNotifier *m_input = nullptr;
    QByteArray m_line;
    QString m_pendingCode;
    QByteArray m_step = "waiting for the sign-in screen";
    bool m_typed = false;
    bool m_requested = false;
};

} // namespace

void runSmokeSignIn(QMainWindow &window, QString email, int timeoutMs)
{
    new SmokeSignIn(window, std::move(email), timeoutMs);
}

// The callback keeps references to both arguments, so the timer and the window must live until the
// first paint.
void quitAfterFirstPaint(QMainWindow &window, const QElapsedTimer &sinceStart)
{
    onFirstScreenPaint(window, [&sinceStart, &window] {
        // Measured as the paint begins, printed once it has reached the screen;
        // the screen is named so that a start meant to be signed in is seen to be.
        const RootScreen *root = shownRootScreen(window);
        QByteArray screen = "unknown screen";
        if (root && root->route() == RootRoute::mainLayout)
            screen = "main layout";
        else if (root)
            screen = "page " + root->route().pageName().toUtf8();
        // The time and the object count are captured while this call is made, so objects loaded
        // later are not counted.
        QTimer::singleShot(
            0, qApp, [elapsed = sinceStart.elapsed(), objects = mappedObjectCount(), screen] {
                std::printf("first paint after %lld ms, %s, %d objects\n",
                            static_cast<long long>(elapsed), screen.constData(), objects);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
    });
}

} // namespace tavrin
