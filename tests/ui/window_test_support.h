#pragma once

// Helpers for the window tests: the application test helpers (scripted prompts, temporary
// settings, documents on temporary files) and the one QApplication of the test program.
#include "tests/app/app_test_support.h"

#include <QApplication>

namespace ui_test {

// The QApplication every widget needs; made before the first test runs and kept until the end.
QApplication& application();

} // namespace ui_test
