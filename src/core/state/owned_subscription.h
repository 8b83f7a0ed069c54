#pragma once

#include "core/state/subscription.h"

#include <QObject>

#include <utility>

namespace tavrin {

/// Keeps `subscription` open for as long as `owner` lives: it closes when
/// the owner is destroyed (a widget that listens with no member to hold it).
inline void keepWhileAlive(QObject *owner, Subscription subscription)
{
    class Holder final : public QObject {
    public:
        Holder(Subscription held, QObject *parent)
            : QObject(parent)
            , m_held(std::move(held))
        {
        }

    private:
        Subscription m_held;
    };
    new Holder(std::move(subscription), owner);
}

} // namespace tavrin
