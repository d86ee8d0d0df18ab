// Box2D 2.4 times every step and every island of it for its profile (b2World::GetProfile) with a
// b2Timer, which reads the wall clock (gettimeofday) about six times per island: with a few hundred
// awake walkers that is over a thousand clock reads per step, a sixth of a pedestrian frame. The game
// never reads that profile, so these definitions take the place of the library's timer (the library
// calls it through its symbol table) and read no clock; the profile's times read 0. Nothing the
// simulation computes depends on them.

#include <box2d/b2_timer.h>

// The library's timer reads a clock on Linux only (of the systems the game builds for); in the browser
// build its timer is empty already, and holds none of these fields.
#ifdef __linux__

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {
}

void b2Timer::Reset() {
}

float b2Timer::GetMilliseconds() const {
    return 0;
}

#endif
