#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The skeleton every subcommand is declared in: its options, its positionals, its help text and
// the way it reports wrong usage. A command is one CommandLine plus its work, which gets the
// request that the words filled in; a new option is one more entry in `options`.
namespace cli {

enum ExitStatus : int { exit_ok = 0, exit_bad_file = 1, exit_usage = 2 };

inline constexpr std::string_view program_name = "zeledit-cli";

using RunCommand = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A subcommand as the program's usage lists it.
struct Listing {
    std::string_view name;
    std::string_view synopsis; // the words after the name
    std::string_view summary;  // the line under them
};

// A subcommand as main finds and runs it.
struct Command {
    Listing listing;
    RunCommand run;
};

// Nothing when a word is fine, otherwise the one-line reason it is not.
using Reason = std::optional<std::string>;

// How a command reports wrong usage after "zeledit-cli NAME: REASON".
enum class UsageErrors {
    show_usage,    // the next lines are the whole help text
    point_to_help, // the same line ends with " (see 'zeledit-cli NAME --help')"
};

// Which words are options. In both, "--help" and "-h" ask for help and "--" ends the options.
enum class OptionWords {
    // Words that start with "--"; "--name=value" equals "--name value". Every other word,
    // a negative number too, is a positional.
    double_dash,
    // Every word that starts with "-" but "-" itself; a value is always the next word, so
    // "--name=value" is an unknown option.
    single_dash,
};

// What the reading of the words needs to know of one option.
struct OptionRule {
    std::string_view name;  // without the leading "--"
    bool takes_value = false;
    bool repeats = false;   // may be given more than once
    std::string_view needs; // what "option --NAME needs ..." asks for when the value is missing
};

// Takes one word (an option's value, empty for a flag, or a positional) into the request.
template <class Request>
using Store = std::function<Reason(Request& request, const std::string& word)>;

template <class Request>
struct Option {
    OptionRule rule;
    Store<Request> store;
};

template <class Request>
struct Positional {
    std::string_view name; // as the help text shows it: FILE.hva, X
    Store<Request> store;
    bool takes_rest = false; // the last one only: it takes one or more words, each in turn
};

// Turns a word into a value, or says why it cannot.
template <class T>
using Parser = std::function<Reason(const std::string& word, T& value)>;

// Every word is the value it spells.
inline Reason as_is(const std::string& word, std::string& value)
{
    value = word;
    return std::nullopt;
}

// Any word but the empty one, which gets `reason`.
Parser<std::string> non_empty(std::string reason);

// A whole decimal number in the given range, or nothing.
std::optional<std::int64_t> parse_integer(const std::string& text, std::int64_t min, std::int64_t max);

// A whole decimal number from `min` to `max`; any other word gets "REASON, not 'WORD'".
template <class T>
Parser<T> whole_number(T min, T max, std::string reason)
{
    return [min, max, reason](const std::string& word, T& value) -> Reason {
        const auto number = parse_integer(word, min, max);
        if (!number)
            return reason + ", not '" + word + "'";
        value = static_cast<T>(*number);
        return std::nullopt;
    };
}

// Whether an option may be given more than once; by default twice is wrong usage.
enum class Repeats { no, yes };

// --NAME sets the field.
template <class Request>
Option<Request> flag(std::string_view name, bool Request::*field, Repeats repeats = Repeats::no)
{
    return {{name, false, repeats == Repeats::yes, {}}, [field](Request& request, const std::string&) -> Reason {
                request.*field = true;
                return std::nullopt;
            }};
}

// --NAME VALUE, at most once; `parse` gives the field its value.
template <class Request, class T>
Option<Request> value(std::string_view name, std::optional<T> Request::*field, std::type_identity_t<Parser<T>> parse,
                      std::string_view needs = "a value")
{
    return {{name, true, false, needs}, [field, parse](Request& request, const std::string& word) -> Reason {
                T parsed{};
                if (Reason reason = parse(word, parsed))
                    return reason;
                request.*field = std::move(parsed);
                return std::nullopt;
            }};
}

// --NAME VALUE, any number of times; `add` adds each value to what the field holds.
template <class Request, class T>
Option<Request> repeated(std::string_view name, T Request::*field, std::type_identity_t<Parser<T>> add)
{
    return {{name, true, true, "a value"},
            [field, add](Request& request, const std::string& word) { return add(word, request.*field); }};
}

// A positional word, taken as typed unless `parse` says otherwise.
template <class Request, class T>
Positional<Request> positional(std::string_view name, T Request::*field, std::type_identity_t<Parser<T>> parse = as_is)
{
    return {name, [field, parse](Request& request, const std::string& word) { return parse(word, request.*field); }};
}

// One or more words at the end of the command, each added to the list.
template <class Request>
Positional<Request> positional_list(std::string_view name, std::vector<std::string> Request::*field)
{
    return {name,
            [field](Request& request, const std::string& word) -> Reason {
                (request.*field).push_back(word);
                return std::nullopt;
            },
            true};
}

// The options of a part that several requests share (a base of Request), then Request's own.
template <class Request, class Part>
std::vector<Option<Request>> with_options_of(const std::vector<Option<Part>>& shared, std::vector<Option<Request>> own)
{
    std::vector<Option<Request>> all;
    for (const Option<Part>& option : shared)
        all.push_back({option.rule, option.store});
    all.insert(all.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    return all;
}

// The reason when the words hold another number of positionals than the command declares.
using CountReason =
    std::function<std::string(const std::vector<std::string_view>& names, const std::vector<std::string>& words)>;

// One file: `none` when it is missing; when there are more, the first one too many.
CountReason one_file(std::string none);
// "expected FILE.hva X Y, got 2 words", with `noun` in place of "word".
CountReason expected(std::string noun);

// One run of a command: its streams, and its ways to end that every command shares.
class Session {
public:
    Session(std::string_view name, std::string_view help, UsageErrors usage_errors, std::ostream& out,
            std::ostream& err);

    std::ostream& out() const { return out_; }
    std::ostream& err() const { return err_; }

    // Prints the help text on standard output and returns exit_ok.
    int help() const;
    // Reports wrong usage the command's way and returns exit_usage.
    int usage_error(std::string_view reason) const;
    // Prints the one line that names a file and says what is wrong with it; returns exit_bad_file.
    int bad_file(std::string_view line) const;

private:
    std::string_view name_;
    std::string_view help_;
    UsageErrors usage_errors_;
    std::ostream& out_;
    std::ostream& err_;
};

// What the reading of the words needs to know of a command, whatever its request.
struct Grammar {
    OptionWords option_words;
    std::vector<OptionRule> options;
    std::vector<std::string_view> positionals;
    const CountReason& wrong_count;
    bool last_takes_rest = false; // the last positional takes every word left, at least one
};

// Reads `args` in order, handing each option's value to `take_option` (by its index in the
// grammar) and then each positional to `take_positional` (the words a last positional that
// takes the rest gets all go to its index). Returns the exit status when the
// command ends here (help, or wrong usage already reported), nothing when the request is whole.
std::optional<int> read_words(const std::vector<std::string>& args, const Grammar& grammar, const Session& session,
                              const std::function<Reason(std::size_t, const std::string&)>& take_option,
                              const std::function<Reason(std::size_t, const std::string&)>& take_positional);

// A command: how the program's usage lists it, how its words are read into its Request,
// and what it does with them.
template <class Request>
struct CommandLine {
    Listing listing;
    std::string_view help; // the whole text of --help
    UsageErrors usage_errors = UsageErrors::point_to_help;
    OptionWords option_words = OptionWords::double_dash;
    std::vector<Option<Request>> options;
    std::vector<Positional<Request>> positionals;
    CountReason wrong_count;
    // Does what the request asks; may still refuse it with session.usage_error().
    int (*work)(const Request& request, const Session& session) = nullptr;

    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) const
    {
        const Session session(listing.name, help, usage_errors, out, err);
        Grammar grammar{option_words, {}, {}, wrong_count};
        for (const Option<Request>& option : options)
            grammar.options.push_back(option.rule);
        for (const Positional<Request>& word : positionals)
            grammar.positionals.push_back(word.name);
        grammar.last_takes_rest = !positionals.empty() && positionals.back().takes_rest;
        Request request;
        const std::optional<int> ended = read_words(
            args, grammar, session,
            [&](std::size_t i, const std::string& word) { return options[i].store(request, word); },
            [&](std::size_t i, const std::string& word) { return positionals[i].store(request, word); });
        return ended ? *ended : work(request, session);
    }
};

// The declared command `line` as a plain function, for the program's table of commands.
template <const auto& line>
int run_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return line.run(args, out, err);
}

// The entry of the declared command `line` in the program's table of commands.
template <const auto& line>
Command command_of()
{
    return {line.listing, run_line<line>};
}

// The words between the commas of an option's value, empty ones included ("1,,3" gives three).
std::vector<std::string> split_commas(const std::string& text);

} // namespace cli
