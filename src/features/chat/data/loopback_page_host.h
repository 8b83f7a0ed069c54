#pragma once

#include <QString>
#include <QtGlobal>

namespace tavrin {

/// A web host on this machine that the link-page reader may reach besides
/// the public internet: `name` stands for the loopback address, and only
/// `port` there is open. The end-to-end tests serve their pages from one; the
/// program names none, so its reader refuses this machine.
struct LoopbackPageHost {
    QString name;
    quint16 port = 0;
};

} // namespace tavrin
