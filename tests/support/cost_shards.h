#pragma once

// Shards by cost. GoogleTest's own sharding deals the tests out by count, so that the few tests
// that start the program anew at every row of a kill table can fill one process while another
// idles. Here every process of a test program computes the same split of all of the program's
// tests over the shards: the tests ordered from the costliest down, each given to the shard that
// costs least so far. Each test is in exactly one shard, whatever the cost list names; a test it
// does not name costs as much as the middle one it names.
//
// QUIVEL_SHARD="<index>/<count>" (index from 1) runs one shard; QUIVEL_SHARD_COSTS names the cost
// list (tests/<folder>/shard_costs.txt): lines "<seconds> <Suite.Test>", the seconds with a
// decimal point whatever the locale, "#" begins a comment. QUIVEL_TEST_COSTS=<file> appends each
// test's line of such a list (its processor seconds, its children's included) to that file, from
// which the list is made anew: sort -rn.

#include <map>
#include <string>
#include <vector>

namespace quivel::test {

// The shard (0-based) of each test of `tests` (full names) split over `count` shards by `costs`.
std::vector<int> ShardsByCost(const std::vector<std::string> &tests,
                              const std::map<std::string, double> &costs, int count);

// A cost list's line for the test: "<seconds> <Suite.Test>\n", the seconds with two places
// after a point, whatever locale the program runs in (a program with a QApplication takes the
// numeric locale of its environment, where a German one writes a comma).
std::string CostLine(double seconds, const std::string &test);

// Reads a cost list; false, with the reason in `error`, when it cannot be read or holds a line
// that is neither empty, a comment nor "<seconds> <Suite.Test>" with the seconds as CostLine
// writes them (a list written with a decimal comma is refused, not read as costs of nothing).
bool ReadCostList(const std::string &path, std::map<std::string, double> &costs,
                  std::string &error);

// Called by the test programs' main() after InitGoogleTest: applies QUIVEL_SHARD (the filter
// becomes the names of the shard's tests) and QUIVEL_TEST_COSTS; -1 when the tests are to run,
// else the program's exit status: 2, with the reason on standard error, where they cannot be
// applied (a filter given as well, a cost list that cannot be read or names none of the
// program's tests); 0 for QUIVEL_SHARD="0/<count>", which writes each test's shard on standard
// output as "<index> <Suite.Test>" and runs none (support/scripts/shards_cover.sh).
int UseCostShards();

} // namespace quivel::test
