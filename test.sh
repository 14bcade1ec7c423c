#!/usr/bin/env bash
# Installs what is missing, builds, starts the PostgreSQL server the integration tests need,
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build
scripts/pg-test-server.sh start
trap 'scripts/pg-test-server.sh stop' EXIT
export ROZAV_PG_HOST=127.0.0.1 ROZAV_PG_PORT=${ROZAV_PG_PORT:-54329} ROZAV_PG_USER=postgres
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
