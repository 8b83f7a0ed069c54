/*
 * Collects body bytes in one buffer and signals each step, so that a listener can drain them with
 * takePending(); after finish() or abort(), whichever comes first, later writes and endings are
 * ignored.
 */
#include "fake_service/fake_stream.h"

namespace tavrin::test {

FakeStream::FakeStream(QObject *parent)
    : QObject(parent)
{
}

void FakeStream::write(const QByteArray &bytes)
{
    if (m_finished || m_aborted || bytes.isEmpty())
        return;
    m_pending += bytes;
    emit dataWritten();
}

void FakeStream::writeEvent(const QString &data, const QString &event)
{
    QByteArray frame;
    if (!event.isEmpty())
        frame += "event: " + event.toUtf8() + "\n";
    // Empty data still gives one "data: " line, since split() returns one empty piece; "a\nb" with
    // event "x" gives "event: x", "data: a", "data: b" and a blank line.
    const QList<QByteArray> lines = data.toUtf8().split('\n');
    for (const QByteArray &line : lines)
        frame += "data: " + line + "\n";
    frame += "\n";
    write(frame);
}

void FakeStream::finish()
{
    if (m_finished || m_aborted)
        return;
    m_finished = true;
    emit finishRequested();
}

void FakeStream::abort()
{
    if (m_finished || m_aborted)
        return;
    m_aborted = true;
    emit abortRequested();
}

QByteArray FakeStream::takePending()
{
    return std::exchange(m_pending, {});
}

void FakeStream::noteAttached()
{
    m_attached = true;
    emit attached();
}

void FakeStream::notePeerClosed()
{
    if (m_peerClosed)
        return;
    m_peerClosed = true;
    emit clientClosed();
}

} // namespace tavrin::test

#include "moc_fake_stream.cpp"
