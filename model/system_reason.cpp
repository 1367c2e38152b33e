#include "model/system_reason.h"

#include <cstring>

std::string system_reason(int error)
{
    return error != 0 ? std::strerror(error) : "unknown error";
}
