#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the bench driver measures, how often, and the figures it aims for.
namespace BenchSettings {

inline constexpr int defaultRuns = 21;
inline constexpr int minimumRuns = 10;
// A status run is short and the ratio it is held to lies close to 1, so it
// gets more runs to keep the scheduling noise of a busy machine out.
inline constexpr int statusRunsPerRun = 3;

// Targets for the median of the per-run ratios Velkor / baseline.
inline constexpr double startupTarget = 1.15;
inline constexpr double memoryTarget = 1.10;
inline constexpr double statusOverheadTarget = 1.03;

// The start-up probes, built next to the driver.
inline const QString velkorProbe = QStringLiteral("velkor_firstpaint");
inline const QString baselineProbe = QStringLiteral("baseline_firstpaint");
inline const QString textWindowProbe = QStringLiteral("textwindow_firstpaint");
// Where the probes' own error output goes (Qt warnings, crash messages).
inline const QString probeErrorLog = QStringLiteral("probe-stderr.log");

struct Platform
{
    QString label;
    QByteArray qpaName; // the value of QT_QPA_PLATFORM for the probes
    bool needsDisplay;
};

// xcb is measured on the X display in DISPLAY (make bench starts Xvfb for it).
inline const QList<Platform> platforms = {
    {QStringLiteral("xcb"), QByteArrayLiteral("xcb"), true},
    {QStringLiteral("offscreen"), QByteArrayLiteral("offscreen"), false},
};

} // namespace BenchSettings
