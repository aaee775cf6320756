#!/bin/bash
# 1,000 addresses through one `quorvel-cli shorten` run from standard input,
# against a shell loop running curl once per address and a plain libcurl loop
# with a fresh easy handle per request; then the time from start to the first
# line printed with a 13-document catalogue; quorvel-cli without and with the
# check of each new link. All on 127.0.0.1.
# Usage: compare_cli.sh BUILD_DIR [ADDRESSES] [RUNS]   (use a Release build; the curl loop runs RUNS/3 times)
set -euo pipefail
build=${1:?build directory}
count=${2:-1000}
runs=${3:-9}
cli="$build/src/cli/quorvel-cli"
work=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
# The runs keep their history and catalogue cache here, never in the user's own.
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"

"$build/bench/cli/cli_bench_server" >"$work/base" &
server=$!
until [ -s "$work/base" ]; do sleep 0.05; done
base=$(cat "$work/base")
catalogue="$base/catalogue/"
service="$base/s?url="

for i in $(seq 1 "$count"); do echo "https://example.com/articles/$i/a-long-path?ref=newsletter&id=$i"; done >"$work/addresses"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
timed() {  # prints the milliseconds the command took
  local start; start=$(now_ms)
  "$@" >/dev/null
  echo $(( $(now_ms) - start ))
}
curl_loop() {
  while IFS= read -r address; do
    curl -s --get --data-urlencode "url=$address" "$base/s" || true
    echo
  done <"$work/addresses"
}
quorvel_run() { "$cli" --no-verify --catalogue "$catalogue" shorten <"$work/addresses"; }
# The same with each new link checked: one more request per address, to the short link.
quorvel_checked_run() { "$cli" --catalogue "$catalogue" shorten <"$work/addresses"; }
# The same without the last-good-copy write after the catalogue load (its fsyncs wait on the disk).
quorvel_strict_run() { "$cli" --no-verify --no-fallback --catalogue "$catalogue" shorten <"$work/addresses"; }
libcurl_run() { "$build/bench/cli/cli_libcurl_loop" "$service" <"$work/addresses"; }

test "$(quorvel_run | wc -l)" -eq "$count" || { echo "quorvel-cli did not print $count links" >&2; exit 1; }
test "$(quorvel_checked_run 2>&1 >/dev/null | grep -c 'leads to the address')" -eq "$count" ||
  { echo "quorvel-cli did not find every link leading to its address" >&2; exit 1; }

# The machine may be busy with other work: each figure is the fastest of its
# runs, and the runs take turns, so a busy stretch slows every command alike.
declare -A best
for _ in $(seq 1 "$runs"); do
  for command in quorvel_run quorvel_checked_run quorvel_strict_run libcurl_run; do
    t=$(timed "$command")
    if [ -z "${best[$command]:-}" ] || [ "$t" -lt "${best[$command]}" ]; then best[$command]=$t; fi
  done
done
fastest() {  # RUNS COMMAND...: the least milliseconds over the runs
  local n=$1 least=
  shift
  for _ in $(seq 1 "$n"); do
    local t; t=$(timed "$@")
    if [ -z "$least" ] || [ "$t" -lt "$least" ]; then least=$t; fi
  done
  echo "$least"
}
ours=${best[quorvel_run]}
checked=${best[quorvel_checked_run]}
strict=${best[quorvel_strict_run]}
plain=${best[libcurl_run]}
shell=$(fastest "$(( (runs + 2) / 3 ))" curl_loop)
awk -v n="$count" -v o="$ours" -v s="$shell" -v p="$plain" 'BEGIN {
  printf "%d addresses (fastest run): quorvel-cli %d ms; curl shell loop %d ms (quorvel-cli takes %.3fx its time); plain libcurl loop %d ms (%.2fx its time)\n",
    n, o, s, o / s, p, o / p }'
awk -v c="$checked" -v p="$plain" 'BEGIN {
  printf "  with each new link checked: quorvel-cli %d ms (%.2fx the libcurl loop)\n", c, c / p }'
awk -v t="$strict" -v p="$plain" 'BEGIN {
  printf "  without the catalogue cache write (--no-fallback): quorvel-cli %d ms (%.2fx the libcurl loop)\n", t, t / p }'

first_line_ms() {  # from start to the first line on standard output, median of 11
  local times=()
  for _ in $(seq 1 11); do
    local start; start=$(now_ms)
    "$@" | head -1 >/dev/null || true
    times+=($(( $(now_ms) - start )))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 6p
}
echo "start to first line, 13-document catalogue: list $(first_line_ms "$cli" --catalogue "$catalogue" list) ms," \
  "shorten one address $(first_line_ms "$cli" --no-verify --catalogue "$catalogue" shorten https://example.com/a) ms (median of 11)"
echo "  without the cache write: list $(first_line_ms "$cli" --no-fallback --catalogue "$catalogue" list) ms," \
  "shorten one address $(first_line_ms "$cli" --no-verify --no-fallback --catalogue "$catalogue" shorten https://example.com/a) ms"
