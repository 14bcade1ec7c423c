#!/usr/bin/env bash
# Installs what is missing, builds, starts the PostgreSQL server the integration tests need,
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build
# The tst_pg_ tests fail rather than skip when ROZAV_PG_HOST names a server they cannot reach.
export ROZAV_PG_HOST=127.0.0.1 ROZAV_PG_PORT=${ROZAV_PG_PORT:-54329} ROZAV_PG_USER=postgres
if ! scripts/pg-test-server.sh status; then
  scripts/pg-test-server.sh start
  trap 'scripts/pg-test-server.sh stop' EXIT # only a server this run started
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
