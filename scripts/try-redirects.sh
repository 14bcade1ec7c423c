#!/usr/bin/env bash
# The direct upload against a real web server that keeps its connections open: nginx on
# 127.0.0.1:8080 (the demo outlet's host) sends the upload page on through a chain of redirects
# on its own server, first of 2 hops, then of 6. Prints each chain's requests as nginx logged
# them (connection, its request count, request line, status, User-Agent) and the program's exit
# code: 3 requests and 0, then 6 requests and 5 (the sixth redirect is not followed).
#   scripts/try-redirects.sh [build folder]
# Needs a build (scripts/build.sh build ROZAV rozav_seed) and nginx (apt install nginx); the
# script runs its own nginx, in the foreground, with a configuration and folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx" ] || { echo "nginx is missing: apt install nginx" >&2; exit 1; }
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
cp "$build/ROZAV" "$work/"
"$build/rozav_seed" --sqlite "$work/demo.db" --ini "$work/ROZAV.INI" >/dev/null

configure() { # the chain of $1 hops: ?h=n is sent on to ?h=n+1 until n is $1
  local hops=$1 next="\"\" 1;"
  for ((n = 1; n < hops; n++)); do next+=" $n $((n + 1));"; done
  cat >"$work/nginx.conf" <<CONF
daemon off;
master_process off;
pid $work/nginx.pid;
events { worker_connections 16; }
http {
    log_format hops '\$connection/\$connection_requests "\$request" \$status "\$http_user_agent"';
    access_log $work/access.log hops;
    client_body_temp_path $work/body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    map \$arg_h \$next { $next default ""; }
    server {
        listen 127.0.0.1:8080;
        location = /WB2HP/WB2HPD020.jsp {
            if (\$next) { return 302 /WB2HP/WB2HPD020.jsp?checkDate=\$arg_checkDate&h=\$next; }
            return 200 "OK\n";
        }
    }
}
CONF
}

for hops in 2 6; do
  configure "$hops"
  : >"$work/access.log"
  "$nginx" -p "$work" -c "$work/nginx.conf" -e "$work/error.log" &
  server=$!
  for _ in $(seq 50); do
    (exec 3<>/dev/tcp/127.0.0.1/8080) 2>/dev/null && break
    sleep 0.1
  done
  code=0
  (cd "$work" && ./ROZAV --upload 2>/dev/null) || code=$?
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
  echo "chain of $hops hops: exit code $code, $(wc -l <"$work/access.log") requests"
  sed 's/^/  /' "$work/access.log"
done
