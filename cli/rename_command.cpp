#include "cli/commands.h"
#include "model/safe_save.h"
#include "model/section_name_rule.h"
#include "model/voxel_animation.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <variant>

namespace cli {
namespace {

constexpr std::string_view rename_usage =
    "usage: zeledit-cli rename FILE.hva INDEX NAME [--output OUT.hva]\n"
    "  Gives section INDEX (counted from 0) of the animation FILE.hva the name NAME and writes\n"
    "  the animation back to FILE.hva, or to OUT.hva. Only the 16 bytes of that name change.\n"
    "  NAME has at most 16 characters, all of them Latin-1; it may be empty. Put -- before a\n"
    "  NAME that starts with a dash.\n";

// Where the 16-byte name fields of the sections start: after the animation's own name and the two counts.
constexpr std::size_t section_names_offset = VoxelAnimation::max_name_length + 8;

struct RenameRequest {
    bool help = false;
    std::string file;
    std::uint32_t index = 0;
    std::string name; // as typed: UTF-8
    std::optional<std::string> output;
};

std::optional<std::uint32_t> parse_index(const std::string& word)
{
    std::uint32_t value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (word.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The request, or the reason the words do not form one.
std::variant<RenameRequest, std::string> parse_rename_args(const std::vector<std::string>& args)
{
    RenameRequest request;
    std::vector<std::string> words;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (options_ended || word.size() < 2 || word[0] != '-') {
            words.push_back(word);
        } else if (word == "--") {
            options_ended = true;
        } else if (word == "--help" || word == "-h") {
            request.help = true;
            return request;
        } else if (word == "--output") {
            if (i + 1 == args.size())
                return std::string("option --output needs a file name");
            if (request.output)
                return std::string("option --output given twice");
            request.output = args[++i];
        } else {
            return "unknown option '" + word + "'";
        }
    }
    if (words.size() != 3)
        return "expected FILE.hva INDEX NAME, got " + std::to_string(words.size()) + " argument" +
               (words.size() == 1 ? "" : "s");
    const std::optional<std::uint32_t> index = parse_index(words[1]);
    if (!index)
        return "section index '" + words[1] + "' is not a whole number from 0 up";
    request.file = words[0];
    request.index = *index;
    request.name = words[2];
    return request;
}

// The Latin-1 bytes of a UTF-8 name (the way names are shown), or why there are none.
std::variant<std::string, std::string_view> utf8_to_latin1(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            continue;
        }
        const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || lead > 0xF4 || i + length > text.size())
            return std::string_view("is not valid UTF-8 text");
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return std::string_view("is not valid UTF-8 text");
        }
        if (length > 2 || lead > 0xC3)
            return std::string_view("has a character outside Latin-1, which a section name cannot hold");
        bytes += static_cast<char>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        i += 1;
    }
    return bytes;
}

std::string reason_of(int error)
{
    return error != 0 ? std::strerror(error) : "unknown error";
}

// The file's bytes, or the line that says why they cannot be had.
std::variant<std::string, std::string> read_file(const std::string& path)
{
    const auto failed = [&path](const std::string& reason) {
        return std::variant<std::string, std::string>(std::in_place_index<1>, "zeledit-cli: " + path + ": " + reason);
    };
    std::error_code status_error;
    const auto status = std::filesystem::status(path, status_error);
    if (!status_error && std::filesystem::is_directory(status))
        return failed("cannot be opened: " + reason_of(EISDIR));
    if (!status_error && !std::filesystem::is_regular_file(status))
        return failed("cannot be opened: not a regular file");
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return failed("cannot be opened: " + reason_of(errno));
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return failed("cannot be read: " + reason_of(errno));
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(bytes));
}

int usage_error(std::ostream& err, std::string_view reason)
{
    err << "zeledit-cli rename: " << reason << "\n" << rename_usage;
    return exit_usage;
}

} // namespace

int run_rename(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const auto parsed = parse_rename_args(args);
    if (const auto* reason = std::get_if<std::string>(&parsed))
        return usage_error(err, *reason);
    const RenameRequest& request = std::get<RenameRequest>(parsed);
    if (request.help) {
        out << rename_usage;
        return exit_ok;
    }

    const auto converted = utf8_to_latin1(request.name);
    if (const auto* reason = std::get_if<std::string_view>(&converted))
        return usage_error(err, "the name \"" + request.name + "\" " + std::string(*reason));
    const std::string& name = std::get<std::string>(converted);
    if (const SectionNameProblem problem = check_section_name(name); problem != SectionNameProblem::none)
        return usage_error(err, "the name \"" + request.name + "\" " + std::string(describe(problem)));

    auto file = read_file(request.file);
    if (file.index() == 1) {
        err << std::get<1>(file) << "\n";
        return exit_bad_file;
    }
    std::string& bytes = std::get<0>(file);

    VoxelAnimation animation;
    std::istringstream in(bytes, std::ios::binary);
    if (!(in >> animation)) {
        err << "zeledit-cli: " << request.file << ": is not a valid HVA animation file (damaged or a different format)\n";
        return exit_bad_file;
    }
    if (request.index >= animation.section_count) {
        return usage_error(err, "section index " + std::to_string(request.index) + " is out of range: " + request.file +
                                    " has " + std::to_string(animation.section_count) +
                                    (animation.section_count == 1 ? " section" : " sections"));
    }

    // Only the one name field is rewritten; every other byte of the file stays as it was.
    const std::size_t field = section_names_offset + std::size_t{request.index} * VoxelAnimation::max_name_length;
    std::memset(bytes.data() + field, 0, VoxelAnimation::max_name_length);
    std::memcpy(bytes.data() + field, name.data(), name.size());

    const std::string& output = request.output.value_or(request.file);
    const SaveResult saved = save_file_safely(output, bytes);
    if (!saved.ok()) {
        err << "zeledit-cli: " << output << ": cannot be written: " << reason_of(saved.error) << "\n";
        return exit_bad_file;
    }
    return exit_ok;
}

} // namespace cli
