#!/usr/bin/env bash
# Starts (start) or stops (stop) a private PostgreSQL server for the tests on a loopback port.
# initdb and the server refuse to run as root, so they run as the postgres user.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)/.pgtest
port=${ROZAV_PG_PORT:-54329}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_pg() { runuser -u postgres -- "$@"; }

case "${1:-start}" in
start)
  mkdir -p "$root"
  chown postgres "$root"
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
esac
