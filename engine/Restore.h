#pragma once

#include <QString>

class Velkor1;
struct RestorePlan;

// Carries out `plan` with one administrator authentication (one pkexec through
// engine.RunRaw), then checks the result itself: that root ran (root's answer
// in its own folder), the drop-in file gone (the program looks) and
// each value set back in force (read from the kernel). The record is deleted
// only when all of that holds. Returns the report: the
// outcome, root's output, the recorded values beside the kernel's, the keys
// that keep Velkor's value until the next boot, and, when not everything came
// back, the commands that do it by hand.
QString restore(Velkor1 &engine, const RestorePlan &plan);
