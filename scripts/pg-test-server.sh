#!/usr/bin/env bash
# A private PostgreSQL server for the tests on a loopback port (ROZAV_PG_PORT, default 54329):
#   start   initialises its data folder when needed and starts it (nothing when it runs already)
#   stop    stops it
#   status  exit code 0 when it runs
# initdb and the server refuse to run as root, so as root they run as the postgres user.
# Its data folder is ROZAV_PG_ROOT (default .pgtest/ in the checkout): a second server on another
# port needs a folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
root=${ROZAV_PG_ROOT:-$(pwd)/.pgtest}
port=${ROZAV_PG_PORT:-54329}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

if [ "$(id -u)" -eq 0 ]; then
  as_pg() { runuser -u postgres -- "$@"; }
  # The postgres user must reach the data folder; a checkout under /root is closed to it.
  as_pg test -x "$(pwd)" || root=${ROZAV_PG_ROOT:-/tmp/rozav-pgtest}
else
  as_pg() { "$@"; }
fi

case "${1:-start}" in
start)
  mkdir -p "$root"
  [ "$(id -u)" -eq 0 ] && chown postgres "$root"
  if [ ! -f "$root/data/PG_VERSION" ]; then
    as_pg "$bin/initdb" -D "$root/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
  fi
  if ! as_pg "$bin/pg_ctl" -D "$root/data" status >/dev/null 2>&1; then
    as_pg "$bin/pg_ctl" -D "$root/data" -l "$root/server.log" -w \
      -o "-p $port -k $root -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null
  fi
  ;;
stop)
  as_pg "$bin/pg_ctl" -D "$root/data" -m fast stop >/dev/null 2>&1 || true
  ;;
status)
  [ -f "$root/data/PG_VERSION" ] && as_pg "$bin/pg_ctl" -D "$root/data" status >/dev/null 2>&1
  ;;
*)
  echo "usage: $0 start|stop|status" >&2
  exit 2
  ;;
esac
