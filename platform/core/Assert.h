#pragma once
// The one assert macro of the engine: a programmer's mistake inside the engine, never a content error.

#include <cstdio>
#include <cstdlib>

#define TK_ASSERT(cond, msg)                                                                                 \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, #cond, msg);      \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
