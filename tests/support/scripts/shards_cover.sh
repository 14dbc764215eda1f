#!/usr/bin/env bash
# Checks that the shards of a test program (support/cost_shards.h) run its tests together, each
# exactly once: shards_cover.sh <program> <shards> [<part> <parts>]. The cost list is the one
# CTest gives the shards (QUIVEL_SHARD_COSTS).
#
# The program lists its tests and says the shard each is dealt to (QUIVEL_SHARD=0/<shards>):
# every test to exactly one shard. Then each shard is started as CTest starts it, with the filter
# it builds for itself, and lists what that filter lets run (--gtest_list_tests applies it): that
# must be the tests dealt to it, no more, no fewer. Together the shards then run every test once.
# A start of a large sanitized program costs about a second of processor time, so the shards are
# started by parts, each part a check of its own: <part> of <parts> starts its share of them.
#
# The first part also checks the cost list: it must name every test of the program, once, and
# none the program no longer has; a list that lacks tests or names gone ones deals the shards
# blindly, and the shards it overfills still pass.
set -euo pipefail
program=$1
count=$2
part=${3:-1}
parts=${4:-1}

said=$(mktemp)
trap 'rm -f "$said"' EXIT
# The program's standard output, started with QUIVEL_SHARD=<$1> and the arguments after <$2>; on
# failure what it said on standard error and then the reason <$2>, and the check ends.
start() {
  local shard=$1 why=$2
  shift 2
  if ! QUIVEL_SHARD=$shard "$program" "$@" 2>"$said"; then
    cat "$said" >&2
    echo "$why" >&2
    exit 1
  fi
}
# The full names of the tests in a listing of --gtest_list_tests ("Suite." lines, then its tests
# indented), each after <p>.
names='{ sub(/ *#.*/, "") } /^[^ ]/ { suite = $1; next } /^  / { print p suite $1 }'

all=$(start "" "$program does not list its tests" --gtest_list_tests | awk -v p= "$names")
if [ -z "$all" ]; then
  echo "$program lists no tests" >&2
  exit 1
fi
dealt=$(start "0/$count" "$program does not deal its tests over $count shards")
first=$(((part - 1) * count / parts + 1))
last=$((part * count / parts))
# "<shard> <Suite.Test>" for what each shard of this part lets run.
ran=""
for ((shard = first; shard <= last; shard++)); do
  ran+=$(start "$shard/$count" "shard $shard/$count of $program does not start" \
    --gtest_list_tests | awk -v p="$shard " "$names")$'\n'
done
list=""
listed=""
if [ "$part" -eq 1 ] && [ -n "${QUIVEL_SHARD_COSTS:-}" ]; then
  list=$QUIVEL_SHARD_COSTS
  listed=$(awk '{ sub(/#.*/, "") } NF { print $2 }' "$list")
fi

# The findings, each "<order> <heading> <item>" (tab-separated), sorted, then each heading once
# with its items below it on standard error; any finding fails the check.
advice='(write it anew from a run of the shards: README.md, "Test")'
findings=$(awk -v n="$count" -v first="$first" -v last="$last" -v prog="$program" \
  -v list="$list" -v advice="$advice" '
  function found(order, heading, item) { printf "%04d\t%s\t%s\n", order, heading, item }
  FILENAME == ARGV[1] { if (NF) test[$0] = 1; next }
  FILENAME == ARGV[2] {
    if (!NF) next
    if (!($1 >= 1 && $1 <= n)) found(1, "dealt to no shard of " n ":", $0)
    dealtTo[$2] = $1; times[$2]++; pair[$1 " " $2] = 1
    next
  }
  FILENAME == ARGV[3] { if (NF) ran[$1 " " $2] = 1; next }
  FILENAME == ARGV[4] { if (NF) named[$0]++; next }
  END {
    for (t in test) {
      if (!(t in times)) found(2, "tests of " prog " dealt to no shard:", t)
      if (list != "" && !(t in named))
        found(9001, "the cost list " list " lacks these tests of " prog " " advice ":", t)
    }
    for (t in times) {
      if (times[t] > 1) found(3, "tests of " prog " dealt more than once:", t)
      if (!(t in test)) found(4, "dealt, but not tests of " prog ":", t)
    }
    for (p in pair) {
      split(p, f, " ")
      if (f[1] >= first && f[1] <= last && !(p in ran))
        found(10 + 2 * f[1], "shard " f[1] "/" n " of " prog " does not run these tests dealt to it:", f[2])
    }
    for (p in ran) {
      split(p, f, " ")
      if (!(p in pair))
        found(11 + 2 * f[1], "shard " f[1] "/" n " of " prog " runs these tests not dealt to it (the test, the shard it is dealt to):", f[2] " " (f[2] in dealtTo ? dealtTo[f[2]] : "none"))
    }
    for (t in named) {
      if (!(t in test))
        found(9002, "the cost list " list " names tests " prog " does not have " advice ":", t)
      if (named[t] > 1)
        found(9003, "the cost list " list " names these tests more than once " advice ":", t)
    }
  }' <(echo "$all") <(echo "$dealt") <(echo "$ran") <(echo "$listed") |
  LC_ALL=C sort | awk -F'\t' '$1 != order { order = $1; print $2 } { print "  " $3 }')
if [ -n "$findings" ]; then
  echo "$findings" >&2
  exit 1
fi
summary=$(echo "$ran" | awk -v first="$first" -v last="$last" '
  NF { runs[$1]++ }
  END { for (s = first; s <= last; s++) printf " %d:%d", s, runs[s] }')
echo "$(echo "$all" | wc -l) tests, each dealt to one of $count shards; shards $first-$last run" \
  "each the tests dealt to it:$summary"
