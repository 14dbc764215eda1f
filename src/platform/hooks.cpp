/*
 * Provides the real clock, sleep and random source and installs them in the replaceable slots.
 * hooks() builds its instance on first use through reset(), so the slots are already filled when a
 * caller first gets it.
 */
#include "platform/hooks.h"

#include "platform/hookregistry.h"

#include <chrono>
#include <ctime>
#include <random>
#include <thread>

namespace quivel::platform {

namespace {

LocalDateTime realNow() {
  using namespace std::chrono;
  const auto t = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&secs, &tm);
  LocalDateTime r;
  r.year = tm.tm_year + 1900;
  r.month = tm.tm_mon + 1;
  r.day = tm.tm_mday;
  r.hour = tm.tm_hour;
  r.minute = tm.tm_min;
  r.second = tm.tm_sec;
  // Uses the same reading t as the seconds; a second clock call could fall into the next second.
  r.millisecond =
      static_cast<int>(duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000);
  return r;
}

void realSleep(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t realRandom(uint32_t range) {
  // For 0, range - 1 would wrap to 4294967295 and draw from all 32-bit values.
  if (range == 0)
    return 0;
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<uint32_t>(0, range - 1)(engine);
}

Hooks makeRealHooks() {
  Hooks h;
  h.reset();
  return h;
}

} // namespace

void Hooks::reset() {
  now = realNow;
  sleepMs = realSleep;
  random = realRandom;
}

Hooks &hooks() {
  static Hooks instance = makeRealHooks();
  return instance;
}

QUIVEL_HOOK_STRUCT("platform", Hooks, hooks, now, sleepMs, random);

} // namespace quivel::platform
