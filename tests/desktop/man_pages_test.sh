#!/usr/bin/env bash
# The manual pages render without a warning, and describe every option the programs' own help
# lists: each command's options under that command's heading, the program's own under OPTIONS.
# Usage: man_pages_test.sh ZELEDIT_CLI ZELEDIT_CLI_PAGE [ZELEDIT ZELEDIT_PAGE]
set -uo pipefail
source "$(dirname "$0")/test_lib.sh"
need man

# The page as a reader sees it, 80 columns wide; every warning of groff counts.
render()
{
    local warnings
    warnings=$(MANWIDTH=80 man --warnings=w -l "$1" 2>&1 >"$2") || fail "$1 does not render: $warnings"
    [ -z "$warnings" ] || fail "$1 renders with warnings: $warnings"
}

# The lines of the part of a rendered page under the heading matched by $2, up to the next heading
# of the same or a higher level.
part()
{
    awk -v heading="$2" '
        inside && /^[A-Z]/ { exit }
        inside && length(indent) == 3 && /^   [^ ]/ { exit }
        inside { print }
        $0 ~ heading { inside = 1; indent = substr($0, 1, match($0, /[^ ]/) - 1) }' "$1"
}

# The options a help text names, one a line: --name, or -x for the short ones.
options_in()
{
    grep -oE -- '(^|[ [,])--?[a-z][a-z-]*' <<<"$1" | sed 's/^[ [,]//' | sort -u
}

# Every option that help text $4 names is the tag of a paragraph in the part.
check_options()
{
    local page=$1 heading=$2 rendered=$3 help=$4 text option
    text=$(part "$rendered" "$heading")
    [ -n "$text" ] || { fail "$page has no part under '$heading'"; return; }
    for option in $(options_in "$help"); do
        grep -qE -- "^ {7}(-[a-z?], )?$option(,| |$)" <<<"$text" || fail "$page: $option is not described under '$heading'"
    done
}

cli=$1 cli_page=$2
rendered=$(mktemp)
trap 'rm -f "$rendered"' EXIT

render "$cli_page" "$rendered"
check_options "$cli_page" '^OPTIONS$' "$rendered" "$("$cli" --help | grep -v '^  ')"
commands=$("$cli" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "$cli --help lists no commands"
for command in $commands; do
    check_options "$cli_page" "^   $command( |\$)" "$rendered" "$("$cli" "$command" --help)"
done

if [ $# -ge 4 ]; then
    window=$3 window_page=$4
    render "$window_page" "$rendered"
    check_options "$window_page" '^OPTIONS$' "$rendered" "$(QT_QPA_PLATFORM=offscreen "$window" --help)"
fi
finish
