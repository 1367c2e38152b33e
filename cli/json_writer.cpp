#include "cli/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace cli {

std::string latin1_to_utf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::string format_float(float value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string json_string(std::string_view utf8)
{
    std::string literal = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (byte < 0x20) {
            std::array<char, 8> escape{};
            std::snprintf(escape.data(), escape.size(), "\\u%04x", static_cast<unsigned>(byte));
            literal += escape.data();
        } else {
            literal += c;
        }
    }
    literal += '"';
    return literal;
}

std::string json_number(float value)
{
    if (!std::isfinite(value))
        return "null";
    // "-0" or "17" would be read back as integers by most parsers, losing the sign of -0 and the type.
    std::string text = format_float(value);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace cli
