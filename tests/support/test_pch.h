#pragma once

// QTest stays out: its macros differ per test target, which would void the header.
#include "support/qt_printers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
