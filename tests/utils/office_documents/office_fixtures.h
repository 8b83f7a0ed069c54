#pragma once

#include <QByteArray>
#include <QString>

namespace tavrin::test {

/// The folder of the Office fixtures, made by make_office_fixtures.py on
/// first use (ctest makes it first through its fixture; a direct run of the
/// test binary makes it here).
QString officeFixtureDir();

QString officeFixture(const char *name);

QByteArray officeFixtureBytes(const char *name);

} // namespace tavrin::test
