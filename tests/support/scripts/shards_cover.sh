#!/usr/bin/env bash
# Checks that the shards of a test program (support/cost_shards.h) run its tests together, each
# exactly once: shards_cover.sh <program> <shards>. The cost list is the one CTest gives the
# shards (QUIVEL_SHARD_COSTS). Two starts of the program: its own list of tests, and the shard
# every one of them is dealt to, as each shard deals them.
set -euo pipefail
program=$1
count=$2

# The full names of the tests the program lists ("Suite." lines, then its tests indented).
all=$(QUIVEL_SHARD= "$program" --gtest_list_tests | sed 's/ *#.*//' |
  awk '/^[^ ]/ { suite = $1; next } /^  / { print suite $1 }' | sort)
dealt=$(QUIVEL_SHARD="0/$count" "$program")
if [ -z "$all" ]; then
  echo "$program lists no tests" >&2
  exit 1
fi
outside=$(echo "$dealt" | awk -v n="$count" '!($1 >= 1 && $1 <= n)')
if [ -n "$outside" ]; then
  echo "dealt to no shard of $count:" >&2
  echo "$outside" >&2
  exit 1
fi
if [ "$all" != "$(echo "$dealt" | cut -d' ' -f2- | sort)" ]; then
  echo "the shards of $program do not run its tests each once:" >&2
  diff <(echo "$all") <(echo "$dealt" | cut -d' ' -f2- | sort) >&2 || true
  exit 1
fi
echo "$(echo "$all" | wc -l) tests in $count shards, each once; per shard:"
echo "$dealt" | cut -d' ' -f1 | sort -n | uniq -c | awk '{ printf " %s:%s", $2, $1 } END { print "" }'
