#pragma once

#include <QList>
#include <QString>

#include <optional>

// One line of the result table: samples of Velkor and of its baseline, taken
// in alternation, so sample i of one side and sample i of the other ran back
// to back under the same conditions.
struct Comparison
{
    QString measure;
    QString subjectName;
    QString baselineName;
    QString unit;
    QList<double> subject;
    QList<double> baseline;
    std::optional<double> target; // the highest acceptable ratio, if there is one

    double subjectMedian() const;
    double baselineMedian() const;
    // The median of subject[i] / baseline[i]: drift on a shared machine hits
    // both halves of a pair alike and cancels out of each ratio.
    double ratioMedian() const;
    bool targetMet() const;
};

double median(QList<double> values);
