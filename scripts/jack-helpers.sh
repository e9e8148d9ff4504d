# Helpers of the scripts that run a JACK server of their own with no hardware (dummy driver).
# Sourced, not run. The caller sets $work (its temporary folder, where the logs go) and $server
# (the server's name, also in JACK_DEFAULT_SERVER), and keeps the ids of the processes it starts
# in the array pids.
# shellcheck shell=bash disable=SC2154 # work and server are the caller's

# Waits up to $2 seconds for the process $1 to end; fails when it still runs.
await_exit() {
  for _ in $(seq $(($2 * 10))); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  ! kill -0 "$1" 2>/dev/null
}

# Ends the process $1: a polite signal, up to three seconds, then a hard one.
end_process() {
  kill "$1" 2>/dev/null || true
  await_exit "$1" 3 || kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Ends the processes in pids, the last started first (clients before their server).
end_all() {
  for (( i=${#pids[@]}-1; i>=0; i-- )); do end_process "${pids[i]}"; done
  pids=()
}

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }; done
  exit 1
}

# Waits up to $2 seconds for the command $1 to succeed.
wait_for() {
  local deadline=$((SECONDS + $2))
  until eval "$1" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

# Starts the server at the rate $1 and the period $2 (further arguments go to jackd before the
# driver, e.g. --realtime; the default is --no-realtime), logging to $work/jackd.log.
start_jack_server() {
  local rate="$1" period="$2"
  shift 2
  [ $# -gt 0 ] || set -- --no-realtime
  # Servers that were killed (a session ending, a runner's timeout) leave their entries in JACK's
  # shared-memory registry, which holds only a few; with no JACK server running, they are all stale.
  if ! pgrep -x jackd >/dev/null 2>&1 && ! pgrep -x jackdmp >/dev/null 2>&1; then
    rm -rf /dev/shm/jack-* /dev/shm/jack_sem.* /dev/shm/jack_db* 2>/dev/null || true
  fi
  jackd -n "$server" "$@" -d dummy -r "$rate" -p "$period" >"$work/jackd.log" 2>&1 &
  pids+=($!)
  wait_for "jack_wait -c | grep -qx running" 10 || fail "the JACK server did not start"
}

# The audio output ports of the client $1 in the order of its ports: a plug-in's main pair first.
audio_outputs() {
  jack_lsp -p -t "$1:" | awk '
    /^[^ \t]/ { port = $0; order[n++] = port; next }
    /output/   { out[port] = 1 }
    /audio/    { audio[port] = 1 }
    END        { for (i = 0; i < n; i++) if (out[order[i]] && audio[order[i]]) print order[i] }'
}
