#pragma once

#include <QString>

namespace tavrin::test {

/// The plug-ins folder of this build, as the program finds it beside itself.
QString testPluginDir();

} // namespace tavrin::test
