#!/bin/bash
# Throughput and peak memory of one large body through http_request, against
# curl -o /dev/null on the same loopback address. Usage: compare_with_curl.sh BUILD_DIR [BYTES]
set -euo pipefail
build=${1:?build directory}
bytes=${2:-268435456}
bin="$build/bench/http"

"$bin/http_bench_server" "$bytes" >"${TMPDIR:-/tmp}/quorvel-bench-url.$$" &
server=$!
trap 'kill $server' EXIT
until [ -s "${TMPDIR:-/tmp}/quorvel-bench-url.$$" ]; do sleep 0.05; done
url=$(cat "${TMPDIR:-/tmp}/quorvel-bench-url.$$")
rm -f "${TMPDIR:-/tmp}/quorvel-bench-url.$$"

for run in 1 2 3; do
  curl_s=$( { /usr/bin/time -f %e curl -s -o /dev/null "$url"; } 2>&1 )
  ours=$( { /usr/bin/time -f '%e %M' "$bin/http_fetch" "$url" >/dev/null; } 2>&1 )
  ours_s=${ours% *}
  ours_kb=${ours#* }
  awk -v c="$curl_s" -v o="$ours_s" -v kb="$ours_kb" -v b="$bytes" 'BEGIN {
    printf "curl %.3f s, http_request %.3f s: %.2fx curl throughput; peak memory %.2fx the body\n",
      c, o, (o > 0 ? c / o : 0), kb * 1024 / b }'
done
