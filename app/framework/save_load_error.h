#pragma once

#include <QString>

// The text that reports a failed open or save of `path`, chosen by the error number (errno)
// of the call that failed.
QString save_load_error_text(int error_number, const QString& path);
