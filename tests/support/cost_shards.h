#pragma once

// Shards by cost. GoogleTest's own sharding deals the tests out by count, so that the few tests
// that start the program anew at every row of a kill table can fill one process while another
// idles. Here every process of a test program computes the same split of all of the program's
// tests over the shards: the tests ordered from the costliest down, each given to the shard that
// costs least so far. Each test is in exactly one shard, whatever the cost list names; a test it
// does not name costs as much as the middle one it names.
//
// QUIVEL_SHARD="<index>/<count>" (index from 1) runs one shard; QUIVEL_SHARD_COSTS names the cost
// list (tests/<folder>/shard_costs.txt): lines "<seconds> <Suite.Test>", "#" begins a comment.
// QUIVEL_TEST_COSTS=<file> appends each test's line of such a list (its processor seconds, its
// children's included) to that file, from which the list is made anew: sort -rn.

#include <map>
#include <string>
#include <vector>

namespace quivel::test {

// The shard (0-based) of each test of `tests` (full names) split over `count` shards by `costs`.
std::vector<int> ShardsByCost(const std::vector<std::string> &tests,
                              const std::map<std::string, double> &costs, int count);

// Reads a cost list; false when it cannot be read.
bool ReadCostList(const std::string &path, std::map<std::string, double> &costs);

// Called by the test programs' main() after InitGoogleTest: applies QUIVEL_SHARD (the filter
// becomes the names of the shard's tests) and QUIVEL_TEST_COSTS; -1 when the tests are to run,
// else the program's exit status: 2, with the reason on standard error, where they cannot be
// applied; 0 for QUIVEL_SHARD="0/<count>", which writes each test's shard on standard output as
// "<index> <Suite.Test>" and runs none (support/scripts/shards_cover.sh).
int UseCostShards();

} // namespace quivel::test
