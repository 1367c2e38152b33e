#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace cli {
namespace {

bool is_option_word(const std::string& word, OptionWords option_words)
{
    if (word.size() < 2)
        return false; // "" and "-" are positionals
    return option_words == OptionWords::single_dash ? word[0] == '-' : word.compare(0, 2, "--") == 0;
}

struct ScannedWords {
    bool help = false;
    Reason error;
    std::vector<std::string> positionals;
};

// One pass over the words: options go to `take` as they come, so the first wrong word is the one reported.
ScannedWords scan(const std::vector<std::string>& args, const Grammar& grammar,
                  const std::function<Reason(std::size_t, const std::string&)>& take)
{
    ScannedWords result;
    std::vector<bool> given(grammar.options.size(), false);
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!options_ended && (word == "--help" || word == "-h")) {
            result.help = true;
            return result;
        }
        if (options_ended || !is_option_word(word, grammar.option_words)) {
            result.positionals.push_back(word);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals =
            grammar.option_words == OptionWords::double_dash ? word.find('=') : std::string::npos;
        const std::string spelled = word.substr(0, equals);
        std::size_t index = 0;
        while (index < grammar.options.size() && spelled != "--" + std::string(grammar.options[index].name))
            ++index;
        if (index == grammar.options.size()) {
            result.error = "unknown option '" + spelled + "'";
            return result;
        }
        const OptionRule& rule = grammar.options[index];
        std::string value;
        if (!rule.takes_value) {
            if (equals != std::string::npos) {
                result.error = "option " + spelled + " takes no value";
                return result;
            }
        } else if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 == args.size()) {
            result.error = "option " + spelled + " needs " + std::string(rule.needs);
            return result;
        } else {
            value = args[++i];
        }
        if (given[index] && !rule.repeats) {
            result.error = "option " + spelled + " given twice";
            return result;
        }
        given[index] = true;
        if ((result.error = take(index, value)))
            return result;
    }
    return result;
}

} // namespace

Parser<std::string> non_empty(std::string reason)
{
    return [reason](const std::string& word, std::string& value) -> Reason {
        if (word.empty())
            return reason;
        value = word;
        return std::nullopt;
    };
}

std::optional<std::int64_t> parse_integer(const std::string& text, std::int64_t min, std::int64_t max)
{
    std::int64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < min || value > max)
        return std::nullopt;
    return value;
}

CountReason one_file(std::string none)
{
    return [none](const std::vector<std::string_view>&, const std::vector<std::string>& words) {
        return words.empty() ? none : "only one file can be given, but also got '" + words[1] + "'";
    };
}

CountReason expected(std::string noun)
{
    return [noun](const std::vector<std::string_view>& names, const std::vector<std::string>& words) {
        std::string reason = "expected";
        for (std::string_view name : names)
            reason += " " + std::string(name);
        return reason + ", got " + std::to_string(words.size()) + " " + noun + (words.size() == 1 ? "" : "s");
    };
}

Session::Session(std::string_view name, std::string_view help, UsageErrors usage_errors, std::ostream& out,
                 std::ostream& err)
    : name_(name), help_(help), usage_errors_(usage_errors), out_(out), err_(err)
{
}

int Session::help() const
{
    out_ << help_;
    return exit_ok;
}

int Session::usage_error(std::string_view reason) const
{
    err_ << program_name << " " << name_ << ": " << reason;
    if (usage_errors_ == UsageErrors::show_usage)
        err_ << "\n" << help_;
    else
        err_ << " (see '" << program_name << " " << name_ << " --help')\n";
    return exit_usage;
}

int Session::bad_file(std::string_view line) const
{
    err_ << line << "\n";
    return exit_bad_file;
}

std::optional<int> read_words(const std::vector<std::string>& args, const Grammar& grammar, const Session& session,
                              const std::function<Reason(std::size_t, const std::string&)>& take_option,
                              const std::function<Reason(std::size_t, const std::string&)>& take_positional)
{
    const ScannedWords words = scan(args, grammar, take_option);
    if (words.help)
        return session.help();
    if (words.error)
        return session.usage_error(*words.error);
    const std::size_t declared = grammar.positionals.size();
    const std::size_t given = words.positionals.size();
    if (grammar.last_takes_rest ? given < declared : given != declared)
        return session.usage_error(grammar.wrong_count(grammar.positionals, words.positionals));
    for (std::size_t i = 0; i < given; ++i)
        if (Reason reason = take_positional(std::min(i, declared - 1), words.positionals[i]))
            return session.usage_error(*reason);
    return std::nullopt;
}

std::vector<std::string> split_commas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

} // namespace cli
