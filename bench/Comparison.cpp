/*
 * Computes medians of benchmark samples and checks the median ratio against an optional target.
 */
#include "Comparison.h"

#include <algorithm>
#include <stdexcept>

double median(QList<double> values)
{
    if (values.isEmpty())
        throw std::logic_error("median of no samples");
    // values is taken by value, so this sort leaves the caller's samples in their order.
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    // An odd count takes the middle value and an even count averages the two middle ones:
    // {1,3,5,7} gives (3+5)/2 = 4.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Comparison::subjectMedian() const
{
    return median(subject);
}

double Comparison::baselineMedian() const
{
    return median(baseline);
}

double Comparison::ratioMedian() const
{
    if (subject.size() != baseline.size())
        throw std::logic_error("unpaired samples");
    QList<double> ratios;
    for (qsizetype i = 0; i < subject.size(); ++i)
        ratios.append(subject[i] / baseline[i]);
    return median(ratios);
}

bool Comparison::targetMet() const
{
    return target && ratioMedian() <= *target;
}
