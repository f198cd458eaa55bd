#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the board server's tests, in a
# temporary directory, reachable only through a socket in that directory.
#   pg-cluster.sh start STATE_DIR   writes STATE_DIR/pg.url (libpq URL) when it runs
#   pg-cluster.sh stop STATE_DIR    stops it and removes the directory
# When no cluster can be made here (no server binaries, no user to run it as)
# start says why, writes no URL and exits 0: the PostgreSQL tests then skip.
set -euo pipefail
cmd=${1:?start or stop}
state=${2:?state directory}
mkdir -p "$state"
bin=""
for d in /usr/lib/postgresql/*/bin; do [ -x "$d/initdb" ] && bin=$d; done

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$owner" -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  rm -f "$state/pg.url"
  if [ -z "$bin" ]; then
    echo "pg-cluster: no PostgreSQL server binaries (install postgresql): PostgreSQL tests will skip"
    exit 0
  fi
  owner=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then
    # The server refuses to run as root.
    owner=postgres
    if ! getent passwd "$owner" >/dev/null; then
      echo "pg-cluster: no '$owner' user to run the server as: PostgreSQL tests will skip"
      exit 0
    fi
  fi
  dir=$(mktemp -d /tmp/swish-pg.XXXXXX)
  chown "$owner" "$dir"
  echo "$dir" > "$state/pg.dir"
  echo "$owner" > "$state/pg.owner"
  as_owner "$bin/initdb" -D "$dir/data" -U postgres -A trust --no-sync >"$dir/initdb.log" 2>&1 \
    || { echo "pg-cluster: initdb failed:"; cat "$dir/initdb.log"; exit 1; }
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-k $dir -p 5432 -c listen_addresses='' -c max_connections=200 -c fsync=off" start >/dev/null \
    || { echo "pg-cluster: the server did not start:"; cat "$dir/server.log"; exit 1; }
  echo "postgresql://postgres@/postgres?host=$dir&port=5432" > "$state/pg.url"
  echo "pg-cluster: PostgreSQL running in $dir"
  ;;
stop)
  [ -f "$state/pg.dir" ] || exit 0
  dir=$(cat "$state/pg.dir")
  owner=$(cat "$state/pg.owner")
  if [ -n "$bin" ] && [ -d "$dir/data" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  rm -f "$state/pg.dir" "$state/pg.owner" "$state/pg.url"
  ;;
*) echo "pg-cluster: start or stop" >&2; exit 2 ;;
esac
