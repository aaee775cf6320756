#!/bin/bash
# 1,000 addresses through one `quorvel-cli shorten` run from standard input,
# against a shell loop running curl once per address and a plain libcurl loop
# with a fresh easy handle per request; then the time from start to the first
# line printed with a 13-document catalogue. All on 127.0.0.1.
# Usage: compare_cli.sh BUILD_DIR [ADDRESSES] [RUNS]   (use a Release build)
set -euo pipefail
build=${1:?build directory}
count=${2:-1000}
runs=${3:-3}
cli="$build/src/cli/quorvel-cli"
work=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT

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
quorvel_run() { "$cli" --catalogue "$catalogue" shorten <"$work/addresses"; }
libcurl_run() { "$build/bench/cli/cli_libcurl_loop" "$service" <"$work/addresses"; }

test "$(quorvel_run | wc -l)" -eq "$count" || { echo "quorvel-cli did not print $count links" >&2; exit 1; }

for run in $(seq 1 "$runs"); do
  ours=$(timed quorvel_run)
  shell=$(timed curl_loop)
  plain=$(timed libcurl_run)
  awk -v n="$count" -v o="$ours" -v s="$shell" -v p="$plain" 'BEGIN {
    printf "%d addresses: quorvel-cli %d ms, curl shell loop %d ms (%.2fx of it), libcurl loop %d ms (%.2fx of it)\n",
      n, o, s, o / s, p, o / p }'
done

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
  "shorten one address $(first_line_ms "$cli" --catalogue "$catalogue" shorten https://example.com/a) ms (median of 11)"
