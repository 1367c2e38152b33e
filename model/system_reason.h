#pragma once

#include <string>

// The system's words for an error number (strerror), or "unknown error" for 0, which a failure
// that sets no error number leaves.
std::string system_reason(int error);
