#pragma once

#include "ConnectionJudge.h"

#include <QList>
#include <QString>

#include <cstdint>

class KernelValues;

// What of Velkor's file is already in force in this network namespace.
struct KernelTuning
{
    std::uint64_t rmemMax = 0; // tcp_rmem's third number; 0 when unreadable
    std::uint64_t wmemMax = 0; // tcp_wmem's third number
    QString congestionControl; // for new connections
};
KernelTuning readKernelTuning(const KernelValues &kernel);

// The parts of the file, as the advice names them.
enum class Part { Bbr, SendBuffers, ReceiveBuffers, Ecn, Backlog, Timeouts };
enum class Verdict { Helps, InForce, NoGain, NotMeasured };
struct PartAdvice
{
    Part part;
    Verdict verdict;
    QString text; // one line, with its figures
};

// The check boxes' captions, for the advice to name them as the window shows them.
struct BoxCaptions
{
    QString ecn;
    QString backlog;
    QString timeouts;
    QString bbr;
};

QList<PartAdvice> adviseParts(const Judgement &judgement, const KernelTuning &tuning, const BoxCaptions &captions);

struct DiagnosisOutcome
{
    QString text;    // for the output area
    QString summary; // its last line, which a screen reader announces
};

// The whole report: the connections judged, the advice part by part, and the
// last line naming the boxes that would help. `windowMs` is how long they were watched.
DiagnosisOutcome diagnosisReport(const Judgement &judgement, const KernelTuning &tuning, const BoxCaptions &captions,
                                 int windowMs);

// A diagnosis that could not judge: the one line saying why.
DiagnosisOutcome diagnosisError(const QString &line);
