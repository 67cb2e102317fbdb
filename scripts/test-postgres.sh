#!/bin/sh
# Runs the test suite against a throw-away PostgreSQL 15 cluster made in a temporary folder, then stops the
# cluster and removes it. As root (CI) the server runs as the postgres user; otherwise as the current user.
#   scripts/test-postgres.sh [BUILD_DIR] [ctest arguments...]
# With KALVO_PG_KEEP=1 only the cluster is started and its environment printed (for running single tests).
set -eu

BUILD_DIR=${1:-build}
[ $# -gt 0 ] && shift
PGBIN=${PGBIN:-/usr/lib/postgresql/15/bin}
PORT=${KALVO_PG_PORT:-54329}

if [ ! -x "$PGBIN/initdb" ]; then
    echo "PostgreSQL 15 server binaries not found in $PGBIN (Debian package postgresql-15)" >&2
    exit 2
fi

CLUSTER=$(mktemp -d "${TMPDIR:-/tmp}/kalvo-pg.XXXXXX")
chmod 0755 "$CLUSTER"
if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$CLUSTER"
    as_server() { runuser -u postgres -- "$@"; }
else
    as_server() { "$@"; }
fi

stop_cluster() {
    as_server "$PGBIN/pg_ctl" -D "$CLUSTER/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$CLUSTER"
}

# The superuser of the cluster is "postgres" whoever runs it; only the local socket in the cluster's folder
# is listened on, with trust: nobody else on the machine can reach it.
as_server "$PGBIN/initdb" -D "$CLUSTER/data" -U postgres --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
    >"$CLUSTER/initdb.log" 2>&1 || { cat "$CLUSTER/initdb.log" >&2; rm -rf "$CLUSTER"; exit 1; }
as_server "$PGBIN/pg_ctl" -D "$CLUSTER/data" -l "$CLUSTER/server.log" -w \
    -o "-c listen_addresses='' -k $CLUSTER -p $PORT -c fsync=off -c synchronous_commit=off -c max_connections=200" \
    start >/dev/null || { cat "$CLUSTER/server.log" >&2; rm -rf "$CLUSTER"; exit 1; }

export KALVO_TEST_ENGINE=postgresql PGHOST="$CLUSTER" PGPORT="$PORT" PGUSER=postgres
if [ "${KALVO_PG_KEEP:-0}" = 1 ]; then
    echo "export KALVO_TEST_ENGINE=postgresql PGHOST=$CLUSTER PGPORT=$PORT PGUSER=postgres"
    echo "stop: $PGBIN/pg_ctl -D $CLUSTER/data stop"
    exit 0
fi
trap stop_cluster EXIT INT TERM
ctest --test-dir "$BUILD_DIR" --output-on-failure "$@"
