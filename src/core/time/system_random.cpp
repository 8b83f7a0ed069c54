/*
 * Forwards each draw to Qt's global generator, so instances hold no state of their own.
 */
#include "core/time/system_random.h"

#include <QRandomGenerator>

namespace tavrin {

SystemRandom::~SystemRandom() = default;

double SystemRandom::nextDouble()
{
    return QRandomGenerator::global()->generateDouble();
}

quint32 SystemRandom::nextUInt()
{
    return QRandomGenerator::global()->generate();
}

} // namespace tavrin
