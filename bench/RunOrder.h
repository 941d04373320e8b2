#pragma once

#include <functional>

// Runs each of `sides` sides once, in the order that starts with side
// `round % sides`: A B C, then B C A, then C A B. Over the rounds every side
// takes every place equally often, so what a place costs (the aftermath of
// the run before it, a cache gone cold) falls on all sides alike.
inline void runSidesInTurn(int sides, int round, const std::function<void(int side)> &runSide)
{
    for (int place = 0; place < sides; ++place)
        runSide((round + place) % sides);
}
