/*
 * A one-way latch with a count of waiting answers: the flag is set before released() goes out, so
 * its slots already see an open gate.
 */
#include "fake_service/fake_gate.h"

namespace tavrin::test {

FakeGate::FakeGate(QObject *parent)
    : QObject(parent)
{
}

void FakeGate::release()
{
    if (m_released)
        return;
    m_released = true;
    emit released();
}

void FakeGate::noteHeld()
{
    ++m_held;
    emit held();
}

void FakeGate::noteLeft()
{
    if (m_held > 0)
        --m_held;
}

} // namespace tavrin::test

#include "moc_fake_gate.cpp"
