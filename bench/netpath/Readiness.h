#pragma once

#include <QString>

// Why this machine cannot run the bench, or nothing when it can.
QString whyNot();

// The congestion controls a fresh namespace offers, space-separated.
QString availableCongestionControls();
