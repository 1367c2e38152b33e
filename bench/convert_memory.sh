#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The ZelEdit developers
# Prints the peak memory of `zeledit-cli convert` on the large scene of zeledit-make-large-vox
# (12 balls, 783,204 voxels, 3.1 MB) and its ratio to the larger of the two files (goal: at most
# 3), over RUNS runs (default 5), pinned with taskset to each CPU list given (default: unpinned).
# Run by hand on a Release build; not part of the tests.
# usage: bench/convert_memory.sh [BUILD_DIR [RUNS [CPUS...]]]   e.g. bench/convert_memory.sh build/release 5 13 13-14
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
cli="$build/cli/zeledit-cli"
maker="$build/bench/zeledit-make-large-vox"
for program in "$cli" "$maker"; do
    if [ ! -x "$program" ]; then
        echo "bench/convert_memory.sh: $program is missing (build zeledit-cli and zeledit-make-large-vox)" >&2
        exit 1
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$work/large.vox" >/dev/null
# GNU time's %M is the maximum resident set in KiB.
peak_kib() {
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
}
echo "zeledit-cli --version: $(peak_kib "$cli" --version) KiB"
[ $# -gt 0 ] || set -- ""
for cpus in "$@"; do
    pin=()
    [ -z "$cpus" ] || pin=(taskset -c "$cpus")
    peaks=()
    for _ in $(seq "$runs"); do
        peaks+=("$(peak_kib "${pin[@]}" "$cli" convert "$work/large.vox" "$work/large.vxl")")
    done
    larger=$(stat -c %s "$work/large.vox")
    vxl=$(stat -c %s "$work/large.vxl")
    [ "$vxl" -le "$larger" ] || larger=$vxl
    highest=$(printf '%s\n' "${peaks[@]}" | sort -n | tail -n 1)
    awk -v cpus="${cpus:-all}" -v peaks="${peaks[*]}" -v highest="$highest" -v larger="$larger" 'BEGIN {
        printf "convert, cores %s: peaks %s KiB; highest %.2f MB, %.2f times the larger file (%.2f MB)\n",
            cpus, peaks, highest * 1024 / 1e6, highest * 1024 / larger, larger / 1e6 }'
done
