#!/usr/bin/env bash
# Runs a test program (the arguments) in a "real" home of its own while another process writes
# the program's settings file there every 100 ms, as the program open beside a test run does
# when it saves its settings. The run must pass all the same; the other process must have
# written while it ran.
set -u
real=$(mktemp -d "${TMPDIR:-/tmp}/quivel-realhome-XXXXXX")
mkdir -p "$real/.config/quivel"
settings="$real/.config/quivel/registry.ini"
(
  i=0
  while :; do
    i=$((i + 1))
    printf '[Allgemein]\nZaehler=%d\n' "$i" >"$settings.neu" && mv "$settings.neu" "$settings"
    sleep 0.1
  done
) &
writer=$!
trap 'kill "$writer" 2>/dev/null; wait "$writer" 2>/dev/null; rm -rf "$real"' EXIT

env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_CONFIG_DIRS \
  HOME="$real" "$@"
status=$?

written=$(sed -n 's/^Zaehler=//p' "$settings")
if [ "${written:-0}" -lt 3 ]; then
  echo "the settings were not written beside the run (${written:-0} times)" >&2
  exit 1
fi
echo "the settings were written $written times beside the run"
exit "$status"
