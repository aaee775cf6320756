#!/usr/bin/python3
"""quorvel-native-host against quorvel-cli on 127.0.0.1 (the CLI benchmark's
server: a 13-document catalogue, a service whose links redirect):
  - one address from a fresh process: the host started, one shorten request
    answered, its input closed, against `quorvel-cli shorten ADDRESS`;
  - 100 addresses: one long-lived host answering 100 shorten requests one
    after the other, against one `quorvel-cli shorten --parallel 1` reading
    100 addresses, which sends them one after the other too (and, for
    reference, plain `quorvel-cli shorten`, several at a time);
  - the host's resident memory at rest, after it answered.
Both check each new link and keep it in a history of the run's own. Each
figure is the fastest of its runs; the runs take turns, so a busy stretch of
the machine slows both alike. Use a Release build.
DELAY_MS makes the server answer each shortening and each check that much
later, as a service across the network does; the host draws each link's QR
code while its check waits for the answer.
Usage: compare_host.py BUILD_DIR [RUNS] [DELAY_MS]"""

import json
import os
import struct
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
delay = sys.argv[3] if len(sys.argv) > 3 else "0"
host = os.path.join(build, "src", "host", "quorvel-native-host")
cli = os.path.join(build, "src", "cli", "quorvel-cli")
origin = "chrome-extension://kmgchkknbodflfjajigcliihbinmnajo/"
work = tempfile.mkdtemp(prefix="quorvel-host-bench-")
server = subprocess.Popen([os.path.join(build, "bench", "cli", "cli_bench_server"), delay, delay], stdout=subprocess.PIPE,
                          text=True)
base = server.stdout.readline().strip()
os.makedirs(os.path.join(work, "config", "quorvel"))
with open(os.path.join(work, "config", "quorvel", "quorvel.conf"), "w") as settings:
    settings.write("catalogue=%s/catalogue/\n" % base)
environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_CACHE_HOME=os.path.join(work, "cache"), XDG_DATA_HOME=os.path.join(work, "data"))
addresses = ["https://example.com/articles/%d/a-long-path?ref=newsletter&id=%d" % (i, i) for i in range(1, 101)]


def framed(message):
    data = json.dumps(message).encode()
    return struct.pack("=I", len(data)) + data


def read_reply(stream):
    (length,) = struct.unpack("=I", stream.read(4))
    return json.loads(stream.read(length))


def start_host():
    return subprocess.Popen([host, origin], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=environment)


def shorten(process, address):
    process.stdin.write(framed({"type": "shorten", "address": address}))
    process.stdin.flush()
    reply = read_reply(process.stdout)
    if not reply["ok"] or reply["check"]["outcome"] != "matches":
        sys.exit("the host did not shorten %s: %s" % (address, reply))


def host_one():
    process = start_host()
    shorten(process, addresses[0])
    process.stdin.close()
    process.wait()


def host_port():
    process = start_host()
    for address in addresses:
        shorten(process, address)
    process.stdin.close()
    process.wait()


def cli_one():
    subprocess.run([cli, "shorten", addresses[0]], env=environment, check=True, capture_output=True)


def cli_batch(parallel=[]):
    output = subprocess.run([cli, "shorten"] + parallel, input="\n".join(addresses) + "\n", env=environment,
                            check=True, capture_output=True, text=True).stdout
    if len(output.splitlines()) != len(addresses):
        sys.exit("quorvel-cli did not print %d links" % len(addresses))


def cli_one_by_one():
    cli_batch(["--parallel", "1"])


def resting_memory():
    process = start_host()
    process.stdin.write(framed({"type": "services"}))
    process.stdin.flush()
    read_reply(process.stdout)
    shorten(process, addresses[0])
    with open("/proc/%d/status" % process.pid) as status:
        fields = dict(line.split(":", 1) for line in status)
    process.stdin.close()
    process.wait()
    return fields["VmRSS"].strip(), fields["VmHWM"].strip()


try:
    best = {}
    commands = {"host_one": host_one, "cli_one": cli_one, "host_port": host_port, "cli_one_by_one": cli_one_by_one,
                "cli_batch": cli_batch}
    for _ in range(runs):
        for name, command in commands.items():
            start = time.perf_counter()
            command()
            took = (time.perf_counter() - start) * 1000
            best[name] = min(best.get(name, took), took)
    print("one address, fresh process: host %.1f ms, quorvel-cli shorten %.1f ms (host takes %.2fx)"
          % (best["host_one"], best["cli_one"], best["host_one"] / best["cli_one"]))
    print("%d addresses: one host port %.0f ms, one quorvel-cli shorten --parallel 1 %.0f ms (host takes %.2fx);"
          " quorvel-cli shorten, several at a time: %.0f ms"
          % (len(addresses), best["host_port"], best["cli_one_by_one"], best["host_port"] / best["cli_one_by_one"],
             best["cli_batch"]))
    print("host at rest after answering: resident %s (peak %s)" % resting_memory())
finally:
    server.kill()
    subprocess.run(["rm", "-rf", work])
