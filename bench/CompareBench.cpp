/*
 * Times the compare report built with all four boxes ticked against a plain status read, pairing
 * the two samples taken in each run.
 */
#include "CompareBench.h"

#include "CompareReport.h"
#include "HomeWithoutLoginFiles.h"
#include "RunOrder.h"
#include "Timing.h"
#include "Velkor1.h"

#include <cstdio>
#include <functional>

namespace {

// What the menu item runs: the file the four boxes build, beside the kernel's values.
QString compareWithSystem()
{
    return compareReport(Velkor1().BuildConf(true, true, true, true), SystemFiles());
}

QString readStatus()
{
    return Velkor1().GetStatus();
}

} // namespace

Comparison benchCompare(int runs)
{
    Comparison result{QStringLiteral("Comparar con el sistema: time to a result"), QStringLiteral("Compare"),
                      QStringLiteral("Leer estado (GetStatus)"), QStringLiteral("ms"), {}, {}, std::nullopt};
    enum Way { Compare, Status, WayCount };
    const std::function<QString()> ways[WayCount] = {compareWithSystem, readStatus};
    // Lives for the whole function, so the warm-up runs and the timed runs all see the temporary
    // home.
    const HomeWithoutLoginFiles home;

    // One untimed call of each comes first, to keep first-call costs out of the samples.
    for (const auto &way : ways)
        way();
    for (int run = 1; run <= runs; ++run) {
        std::fprintf(stderr, "\rComparar con el sistema: run %d of %d", run, runs);
        double ms[WayCount];
        runSidesInTurn(WayCount, run, [&](int way) { ms[way] = timedMs(ways[way]); });
        // Index i of subject and index i of baseline come from the same run, as ratioMedian needs.
        result.subject.append(ms[Compare]);
        result.baseline.append(ms[Status]);
    }
    std::fprintf(stderr, "\n");
    return result;
}
