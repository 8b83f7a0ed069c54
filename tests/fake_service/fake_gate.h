#pragma once

#include <QObject>

namespace tavrin::test {

/// A control point that holds answers until the test releases it: the fake's
/// way to stall without sleeping. Shared by every answer that names it.
class FakeGate final : public QObject {
    Q_OBJECT
public:
    explicit FakeGate(QObject *parent = nullptr);

    /// Lets every held answer go on; answers that reach the gate later pass at once.
    void release();
    bool isReleased() const { return m_released; }
    /// Answers currently waiting here.
    int heldCount() const { return m_held; }

    /// Used by the server: one answer starts or stops waiting.
    void noteHeld();
    void noteLeft();

signals:
    /// An answer reached the gate and is now waiting (a request is in the stall).
    void held();
    void released();

private:
    bool m_released = false;
    int m_held = 0;
};

} // namespace tavrin::test
