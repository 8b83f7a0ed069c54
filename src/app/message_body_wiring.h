#pragma once

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// Gives the message body views the session's signed-in member (their own
/// chips are highlighted) and a layout cache of the session's own, for as
/// long as `owner` lives.
void bindMessageBodySession(ProviderContainer &session, QObject *owner);

} // namespace tavrin
