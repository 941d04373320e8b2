/*
 * Turns a Judgement and the kernel's current buffer and congestion settings into the text shown to
 * the user, plus a one-line summary. The connection lines come first, then one advice item per
 * part of the conf file. BBR and both buffer sizes are judged from the measured limits and from
 * the kernel's values set against what ConfText writes. ECN, backlog and timeouts are always
 * reported as not measured. Numbers are formatted with a Spanish locale, so decimals use a comma.
 */
#include "DiagnosisReport.h"

#include "ConfText.h"
#include "DiagnosisTexts.h"
#include "DiagnosisThresholds.h"
#include "KernelValues.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace X = DiagnosisTexts;

namespace {

const QString rmemKey = QStringLiteral("net.ipv4.tcp_rmem");
const QString wmemKey = QStringLiteral("net.ipv4.tcp_wmem");
const QString congestionKey = QStringLiteral("net.ipv4.tcp_congestion_control");

// The third number of a buffer setting ("4096 131072 6291456"); 0 when there is none.
std::uint64_t maximumOf(const QString &value)
{
    // simplified() collapses runs of spaces and tabs, so "4096\t87380  16777216" still splits into
    // three parts. Any other count gives 0, and a third part that is not a number also gives 0
    // from toULongLong.
    const QStringList numbers = value.simplified().split(QLatin1Char(' '));
    return numbers.size() == 3 ? numbers[2].toULongLong() : 0;
}

// The maximum that every file of Velkor sets for `key`.
std::uint64_t velkorMaximum(const QString &key)
{
    // Only baseLines are searched, because both buffer lines live there. For net.ipv4.tcp_wmem
    // this yields 16777216. A key that is found nowhere gives 0.
    for (const QString &line : ConfText::baseLines) {
        if (line.section(QLatin1Char('='), 0, 0) == key)
            return maximumOf(line.section(QLatin1Char('='), 1));
    }
    return 0;
}

QString number(double value, int decimals = 1)
{
    // Fixed notation with `decimals` places: 12.34 becomes "12,3".
    static const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    return spanish.toString(value, 'f', decimals);
}

QString percent(double share)
{
    // A share of 0.025 shows as "2,5".
    return number(share * 100);
}

QString mebibytes(std::uint64_t bytes)
{
    static const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    // Up to three significant digits, in the shorter of plain or exponent form: 16777216 bytes
    // shows as "16" and 131072 bytes as "0,125".
    return spanish.toString(double(bytes) / (1024 * 1024), 'g', 3);
}

QString megabits(double bitsPerSecond)
{
    return number(bitsPerSecond / 1e6);
}

QString limitText(const JudgedConnection &c, Limit limit)
{
    switch (limit) {
    case Limit::LossOnLongPath:
        return X::limitLoss;
    case Limit::Queueing:
        // Queueing is only given when minRttMs > 0, so this ratio has a nonzero divisor.
        return X::limitQueueing.arg(number(c.rttMs / c.minRttMs));
    case Limit::SendBuffer:
        return X::limitSendBuffer.arg(percent(c.sndbufLimitedShare));
    case Limit::PeerWindow:
        return X::limitPeerWindow.arg(percent(c.rwndLimitedShare));
    case Limit::ReceiveBuffer:
        return X::limitReceiveBuffer;
    case Limit::Sender:
        return X::limitSender;
    case Limit::Path:
        return X::limitPath;
    }
    return QString();
}

QString connectionLine(const JudgedConnection &c)
{
    QStringList limits;
    for (const Limit limit : c.limits)
        limits << limitText(c, limit);
    const QString limited = limits.join(X::limitJoin);
    if (c.sending) {
        // An empty congestion-control name is shown as unknown.
        const QString congestion = c.congestionControl.isEmpty() ? X::unknownCongestion : c.congestionControl;
        return X::sendingLine.arg(c.remote, megabits(c.rateBitsPerSecond), number(c.rttMs), number(c.minRttMs),
                                  percent(c.retransmittedShare), congestion, limited);
    }
    // Receiving lines use the receiver's own RTT when it was measured, the same choice that
    // addReceivingLimits made.
    const double rttMs = c.receiverRttMs > 0 ? c.receiverRttMs : c.rttMs;
    return X::receivingLine.arg(c.remote, megabits(c.rateBitsPerSecond), number(rttMs), number(c.minRttMs),
                                mebibytes(c.rcvbuf), percent(c.windowShare), limited);
}

// Returns pointers into judgement.connections, in its busiest-first order. They stay valid only as
// long as that Judgement.
QList<const JudgedConnection *> limitedBy(const Judgement &judgement, Limit limit)
{
    QList<const JudgedConnection *> found;
    for (const JudgedConnection &c : judgement.connections) {
        if (c.limits.contains(limit))
            found << &c;
    }
    return found;
}

PartAdvice bbrAdvice(const Judgement &judgement, const KernelTuning &tuning, const QString &name)
{
    // When the kernel already defaults to bbr, BBR is reported as in force whatever was measured.
    // The count is of judged connections that used bbr.
    if (tuning.congestionControl == ConfText::bbrName) {
        const auto users = std::count_if(judgement.connections.cbegin(), judgement.connections.cend(),
                                         [](const JudgedConnection &c) { return c.congestionControl == ConfText::bbrName; });
        return {Part::Bbr, Verdict::InForce, X::bbrInForce.arg(name, tuning.congestionControl).arg(users)};
    }
    // Connections already on bbr are not taken as evidence for switching the default to it.
    const auto notBbr = [](const QList<const JudgedConnection *> &found) {
        QList<const JudgedConnection *> left;
        for (const JudgedConnection *c : found) {
            if (c->congestionControl != ConfText::bbrName)
                left << c;
        }
        return left;
    };
    const QList<const JudgedConnection *> lossy = notBbr(limitedBy(judgement, Limit::LossOnLongPath));
    // Loss on a long path outranks queueing. Its text gives how many connections had it, the worst
    // retransmitted share and the smallest minimum RTT among them.
    if (!lossy.isEmpty()) {
        double worst = 0;
        double minRtt = lossy.first()->minRttMs;
        for (const JudgedConnection *c : lossy) {
            worst = std::max(worst, c->retransmittedShare);
            minRtt = std::min(minRtt, c->minRttMs);
        }
        return {Part::Bbr, Verdict::Helps, X::bbrLoss.arg(name).arg(lossy.size()).arg(percent(worst), number(minRtt))};
    }
    const QList<const JudgedConnection *> queueing = notBbr(limitedBy(judgement, Limit::Queueing));
    if (!queueing.isEmpty()) {
        // The busiest queueing connection, first after the sort, supplies the figures shown.
        const JudgedConnection *c = queueing.first();
        return {Part::Bbr, Verdict::Helps,
                X::bbrQueueing.arg(name).arg(queueing.size())
                    .arg(number(c->rttMs), number(c->rttMs / c->minRttMs), number(c->minRttMs))};
    }
    return {Part::Bbr, Verdict::NoGain, X::bbrNoGain.arg(name)};
}

PartAdvice sendBufferAdvice(const Judgement &judgement, const KernelTuning &tuning)
{
    // velkor is 16 MiB here. A kernel at or above it is reported as in force even if connections
    // were held back by their send buffers. A wmem value that could not be read gives 0, so it
    // never counts as in force.
    const std::uint64_t velkor = velkorMaximum(wmemKey);
    const QString name = X::sendBuffersName.arg(mebibytes(velkor));
    if (tuning.wmemMax >= velkor)
        return {Part::SendBuffers, Verdict::InForce, X::sendBuffersInForce.arg(name, mebibytes(tuning.wmemMax))};
    const QList<const JudgedConnection *> limited = limitedBy(judgement, Limit::SendBuffer);
    if (limited.isEmpty())
        return {Part::SendBuffers, Verdict::NoGain, X::sendBuffersNoGain.arg(name)};
    double most = 0;
    for (const JudgedConnection *c : limited)
        most = std::max(most, c->sndbufLimitedShare);
    return {Part::SendBuffers, Verdict::Helps,
            X::sendBuffersHelp.arg(name).arg(limited.size()).arg(percent(most), mebibytes(tuning.wmemMax))};
}

PartAdvice receiveBufferAdvice(const Judgement &judgement, const KernelTuning &tuning)
{
    const std::uint64_t velkor = velkorMaximum(rmemKey);
    const QString name = X::receiveBuffersName.arg(mebibytes(velkor));
    if (tuning.rmemMax >= velkor)
        return {Part::ReceiveBuffers, Verdict::InForce, X::receiveBuffersInForce.arg(name, mebibytes(tuning.rmemMax))};
    // The busiest connection limited by its receive buffer supplies the figures. When there is
    // none, connections limited by their sender give a NoGain text with their count; otherwise a
    // plain NoGain text is given.
    const QList<const JudgedConnection *> limited = limitedBy(judgement, Limit::ReceiveBuffer);
    if (!limited.isEmpty()) {
        const JudgedConnection *c = limited.first();
        const double rttMs = c->receiverRttMs > 0 ? c->receiverRttMs : c->rttMs;
        return {Part::ReceiveBuffers, Verdict::Helps,
                X::receiveBuffersHelp.arg(name).arg(limited.size())
                    .arg(mebibytes(tuning.rmemMax), number(rttMs), percent(c->windowShare))};
    }
    const QList<const JudgedConnection *> bySender = limitedBy(judgement, Limit::Sender);
    if (!bySender.isEmpty())
        return {Part::ReceiveBuffers, Verdict::NoGain, X::receiveBuffersSender.arg(name).arg(bySender.size())};
    return {Part::ReceiveBuffers, Verdict::NoGain, X::receiveBuffersNoGain.arg(name)};
}

QString summaryLine(const QList<PartAdvice> &advice, const BoxCaptions &captions)
{
    // Only Helps verdicts count. Help from BBR decides which text is used; help from the buffers
    // only chooses between the two BBR texts, or stands alone when BBR does not help.
    bool bbr = false;
    bool buffers = false;
    for (const PartAdvice &part : advice) {
        if (part.verdict != Verdict::Helps)
            continue;
        bbr = bbr || part.part == Part::Bbr;
        buffers = buffers || part.part == Part::SendBuffers || part.part == Part::ReceiveBuffers;
    }
    if (bbr)
        return (buffers ? X::summaryBoxesAndBuffers : X::summaryBoxes).arg(captions.bbr);
    return buffers ? X::summaryBuffers : X::summaryNothing;
}

} // namespace

KernelTuning readKernelTuning(const KernelValues &kernel)
{
    KernelTuning tuning;
    // A missing or unreadable key gives an empty text, and so a maximum of 0 and an empty
    // congestion name.
    tuning.rmemMax = maximumOf(kernel.value(rmemKey).value_or(QString()));
    tuning.wmemMax = maximumOf(kernel.value(wmemKey).value_or(QString()));
    tuning.congestionControl = kernel.value(congestionKey).value_or(QString());
    return tuning;
}

QList<PartAdvice> adviseParts(const Judgement &judgement, const KernelTuning &tuning, const BoxCaptions &captions)
{
    // Always six items, in this fixed order. The last three are never measured and only name their
    // box.
    return {
        bbrAdvice(judgement, tuning, X::bbrName.arg(captions.bbr)),
        sendBufferAdvice(judgement, tuning),
        receiveBufferAdvice(judgement, tuning),
        {Part::Ecn, Verdict::NotMeasured, X::notMeasured.arg(X::ecnName.arg(captions.ecn))},
        {Part::Backlog, Verdict::NotMeasured, X::notMeasured.arg(X::backlogName.arg(captions.backlog))},
        {Part::Timeouts, Verdict::NotMeasured, X::notMeasured.arg(X::timeoutsName.arg(captions.timeouts))},
    };
}

DiagnosisOutcome diagnosisReport(const Judgement &judgement, const KernelTuning &tuning, const BoxCaptions &captions,
                                 int windowMs)
{
    // Whole seconds: 10000 ms shows as "10". minKiB uses integer division.
    const QString seconds = number(windowMs / 1000.0, 0);
    const QString minKiB = QString::number(DiagnosisThresholds::minBytesToJudge / 1024);
    // No connection lasted from the first reading to the last, so there is nothing to count and a
    // fixed text and summary are returned.
    if (judgement.seen == 0)
        return {X::noConnection + QLatin1Char('\n') + X::notSeen + QLatin1Char('\n') + X::whatToDo,
                X::summaryNothingJudged};
    // No connection was judged, some lacked TCP figures and none was left out as too quiet, so the
    // missing figures are the whole answer, used for both the text and the summary.
    if (judgement.connections.isEmpty() && judgement.withoutInfo > 0 && judgement.tooLittle == 0)
        return {X::noTcpInfo, X::noTcpInfo};

    QStringList lines {X::heading.arg(seconds)};
    // Connections were seen but none was judged, so the counts show why each one was left out.
    if (judgement.connections.isEmpty()) {
        lines << X::nothingJudged.arg(judgement.seen).arg(judgement.loopback).arg(judgement.tooLittle)
                     .arg(minKiB).arg(judgement.withoutInfo)
              << X::notSeen << X::whatToDo << X::summaryNothingJudged;
        return {lines.join(QLatin1Char('\n')), X::summaryNothingJudged};
    }

    const auto others = std::count_if(judgement.connections.cbegin(), judgement.connections.cend(),
                                      [](const JudgedConnection &c) { return c.otherUser; });
    // The empty QString entries become blank lines when the list is joined.
    lines << X::everyUser.arg(others) << QString() << X::judgedHeading.arg(judgement.connections.size());
    // At most listedConnections connections get a line; the rest are only counted.
    const int listed = std::min<int>(judgement.connections.size(), DiagnosisThresholds::listedConnections);
    for (int i = 0; i < listed; ++i)
        lines << connectionLine(judgement.connections[i]);
    if (judgement.connections.size() > listed)
        lines << X::moreConnections.arg(judgement.connections.size() - listed);
    lines << X::leftOut.arg(judgement.loopback).arg(judgement.tooLittle).arg(minKiB).arg(judgement.withoutInfo);

    const QList<PartAdvice> advice = adviseParts(judgement, tuning, captions);
    lines << QString() << X::partsHeading;
    for (const PartAdvice &part : advice)
        lines << QStringLiteral("• ") + part.text;
    const QString summary = summaryLine(advice, captions);
    lines << QString() << summary;
    // The first part is the full report; the second is the summary line, which also ends the
    // report.
    return {lines.join(QLatin1Char('\n')), summary};
}

DiagnosisOutcome diagnosisError(const QString &line)
{
    // An error line serves as both the text and the summary.
    return {line, line};
}
