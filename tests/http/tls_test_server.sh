#!/bin/sh
# The HTTPS server the Windows build's TLS test talks to: the machine's own
# openssl, run natively beside Wine on 127.0.0.1, as a ctest fixture.
#   tls_test_server.sh start FOLDER   makes a test CA and a certificate for
#                                      localhost signed by it and one that
#                                      signs itself, serves each and writes
#                                      their ports to FOLDER/port and
#                                      FOLDER/self_signed_port
#   tls_test_server.sh stop FOLDER    ends the servers it started
set -eu
action=$1
folder=$2

# Serves the certificate NAME.pem on 127.0.0.1 and writes the port to PORT_FILE.
serve() {
  # Port 0: the system picks a free one, which the server names on its first line.
  openssl s_server -accept 127.0.0.1:0 -cert "$1.pem" -key "$1.key" -www </dev/null >"$1.log" 2>&1 &
  echo $! >>pids
  tries=0
  until grep -q '^ACCEPT' "$1.log" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
      echo "tls_test_server: the server for $1 did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
  sed -n 's/^ACCEPT .*:\([0-9][0-9]*\)$/\1/p' "$1.log" | head -n 1 >"$2"
}

case $action in
start)
  rm -rf "$folder"
  mkdir -p "$folder"
  cd "$folder"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 \
    -subj "/CN=Quorvel test CA" -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=localhost" 2>/dev/null
  printf 'subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n' >server.ext
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 \
    -extfile server.ext 2>/dev/null
  openssl req -x509 -newkey rsa:2048 -nodes -keyout self_signed.key -out self_signed.pem -days 2 \
    -subj "/CN=localhost" -addext subjectAltName=DNS:localhost 2>/dev/null
  serve server port
  serve self_signed self_signed_port
  ;;
stop)
  if [ -f "$folder/pids" ]; then
    # shellcheck disable=SC2046
    kill $(cat "$folder/pids") 2>/dev/null || true
    rm -f "$folder/pids"
  fi
  ;;
*)
  echo "usage: $0 start|stop FOLDER" >&2
  exit 2
  ;;
esac
