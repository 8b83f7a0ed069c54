/*
 * Hands CompositionFixture::startProgram() the plug-in path fixed at build time.
 */
#include "composition_paths.h"

namespace tavrin::test {

QString testPluginDir()
{
    return QStringLiteral(TAVRIN_TEST_PLUGIN_DIR);
}

} // namespace tavrin::test
