/*
 * Builds the four settings the bench compares and the notes that explain them. Two of the settings
 * come from running the real engine with every box on and with none, then keeping the key=value
 * lines of the file it builds. For each setting, the sender's congestion control is the value its
 * own lines give, or the stock one when they give none.
 */
#include "Settings.h"

#include "ConfText.h"
#include "NetBenchTexts.h"
#include "StockKernelVelkor1.h"

namespace {

// The "key=value" lines of a sysctl file, without its comments.
QStringList settingLines(const QString &conf)
{
    QStringList lines;
    // Lines are trimmed before testing, so indented comments are dropped too; a line without an
    // '=' is skipped.
    for (const QString &line : conf.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(QLatin1Char('#')) && trimmed.contains(QLatin1Char('=')))
            lines << trimmed;
    }
    return lines;
}

} // namespace

QString lineValue(const QStringList &lines, const QString &key, const QString &fallback)
{
    QString value = fallback;
    for (const QString &line : lines) {
        // The key must equal the text before the first '=' exactly, and a later line for the same
        // key overrides an earlier one. The value keeps any further '=', so "k=a=b" gives "a=b".
        if (line.section(QLatin1Char('='), 0, 0) == key)
            value = line.section(QLatin1Char('='), 1);
    }
    return value;
}

Setting tunedServer()
{
    return {QStringLiteral("s"), QStringLiteral("tuned server"), NetBenchTexts::tunedServerLines,
        NetBenchTexts::tunedServerCongestionControl};
}

SettingList makeSettings(const QString &available, bool hasFq)
{
    SettingList list;
    StockKernelVelkor1 engine(available, hasFq);
    // Without its temporary folder the engine has no kernel values to read.
    if (!engine.isValid()) {
        list.error = QStringLiteral("cannot make the engine's folder of stock values");
        return list;
    }
    const QStringList all = settingLines(engine.BuildConf(true, true, true, true));
    const QStringList none = settingLines(engine.BuildConf(false, false, false, false));
    // Checked after both builds, so a command asked for by either build is reported.
    if (!engine.refused.isEmpty()) {
        list.error = QStringLiteral("the engine asked to run commands other than its module probes: ")
            + engine.refused.join(QStringLiteral(" | "));
        return list;
    }
    const QString stock = NetBenchTexts::stockCongestionControl;
    const auto senderChoice
        = [&stock](const QStringList &lines) { return lineValue(lines, NetBenchTexts::congestionControlKey, stock); };
    QStringList tweak = {NetBenchTexts::tweakBbrLine};
    // The qdisc line goes first, and it is added only when fq exists here.
    if (hasFq)
        tweak.prepend(NetBenchTexts::tweakQdiscLine);

    list.settings = {
        {QStringLiteral("a"), QStringLiteral("stock"), NetBenchTexts::stockLines, stock},
        {QStringLiteral("b"), QStringLiteral("Velkor, all boxes"), all, senderChoice(all)},
        {QStringLiteral("c"), QStringLiteral("Velkor, no box"), none, senderChoice(none)},
        {QStringLiteral("d"), hasFq ? QStringLiteral("BBR with fq") : QStringLiteral("BBR alone (no fq)"), tweak,
            senderChoice(tweak)},
    };
    list.notes << QStringLiteral("(a) Debian's stock kernel: %1, CUBIC chosen per connection.")
                      .arg(NetBenchTexts::stockLines.join(QStringLiteral(", ")));
    list.notes << QStringLiteral("(b) and (c) are the engine's \"Generar conf\" (Velkor1::BuildConf) on a kernel with "
                                 "(a)'s sizes, with no record and no drop-in file; BBR offered: %1, fq: %2.")
                      .arg(available,
                          hasFq ? QStringLiteral("yes") : QStringLiteral("no (nothing was loaded to find out)"));
    list.notes << QStringLiteral("(d) the common two-line tweak%1.")
                      .arg(hasFq ? QString() : QStringLiteral(": this kernel has no fq, so BBR alone"));
    // The offered list is split on single spaces; the tuned server is measured only when its
    // congestion control is in it.
    list.tunedServerOffered = available.split(QLatin1Char(' ')).contains(NetBenchTexts::tunedServerCongestionControl);
    list.notes << (list.tunedServerOffered
            ? QStringLiteral("A tuned server, for downloads from one on the longest paths: %1.")
                  .arg(NetBenchTexts::tunedServerLines.join(QStringLiteral(", ")))
            : QStringLiteral("This kernel does not offer %1, so no download from a tuned server is measured.")
                  .arg(NetBenchTexts::tunedServerCongestionControl));
    // Empty when (c) gives no tcp_rmem, and an empty value never equals the profile's value.
    const QString noneRmem = lineValue(none, QStringLiteral("net.ipv4.tcp_rmem"), QString());
    list.notes << (noneRmem == NetBenchTexts::throughputProfileRmem
            ? QStringLiteral("A throughput profile's tcp_rmem %1 is (c)'s, so it is not measured again.")
                  .arg(NetBenchTexts::throughputProfileRmem)
            : QStringLiteral("A throughput profile's tcp_rmem %1 differs from (c)'s %2; it is not measured.")
                  .arg(NetBenchTexts::throughputProfileRmem, noneRmem));
    return list;
}
