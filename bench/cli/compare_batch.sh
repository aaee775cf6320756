#!/bin/bash
# A text of 1,000 links through `quorvel-cli shorten --text`, against a
# loopback service that answers each after 20 ms: --parallel 4 against
# --parallel 1, and against a plain libcurl loop making the same 1,000
# requests four at a time (a fresh easy handle each). Links are not checked
# (--no-verify), as the libcurl loop checks nothing. All on 127.0.0.1.
# Usage: compare_batch.sh BUILD_DIR [LINKS] [RUNS]   (use a Release build)
set -euo pipefail
build=${1:?build directory}
count=${2:-1000}
runs=${3:-3}
cli="$build/src/cli/quorvel-cli"
work=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
# The runs keep their history and catalogue cache here, never in the user's own.
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"

"$build/bench/cli/cli_bench_server" 20 >"$work/base" &
server=$!
until [ -s "$work/base" ]; do sleep 0.05; done
base=$(cat "$work/base")
catalogue="$base/catalogue/"

for i in $(seq 1 "$count"); do
  echo "第 $i 条：https://example.com/articles/$i/a-long-path?ref=newsletter&id=$i，请看。"
  echo "https://example.com/articles/$i/a-long-path?ref=newsletter&id=$i" >>"$work/addresses"
done >"$work/text"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
timed() {  # prints the milliseconds the command took
  local start; start=$(now_ms)
  "$@" >/dev/null 2>&1
  echo $(( $(now_ms) - start ))
}
quorvel_text() { "$cli" --no-verify --catalogue "$catalogue" shorten --parallel "$1" --text "$work/text"; }
parallel_4() { quorvel_text 4; }
parallel_1() { quorvel_text 1; }
libcurl_4() { "$build/bench/cli/cli_libcurl_loop" "$base/s?url=" 4 <"$work/addresses"; }

test "$(parallel_4 2>/dev/null | grep -c '/go?')" -eq "$count" ||
  { echo "quorvel-cli did not replace $count links" >&2; exit 1; }

# The machine may be busy with other work: each figure is the fastest of its
# runs, and the runs take turns, so a busy stretch slows every command alike.
declare -A best
for _ in $(seq 1 "$runs"); do
  for command in parallel_4 parallel_1 libcurl_4; do
    t=$(timed "$command")
    if [ -z "${best[$command]:-}" ] || [ "$t" -lt "${best[$command]}" ]; then best[$command]=$t; fi
  done
done
awk -v n="$count" -v p4="${best[parallel_4]}" -v p1="${best[parallel_1]}" -v c="${best[libcurl_4]}" 'BEGIN {
  printf "%d links in a text, 20 ms a reply (fastest run): --parallel 4 %d ms, --parallel 1 %d ms (%.2fx); libcurl loop 4 at a time %d ms (--parallel 4 takes %.2fx its time)\n",
    n, p4, p1, p4 / p1, c, p4 / c }'
