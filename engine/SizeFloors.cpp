/*
 * Raises the size values in "key=value" lines so that none falls below what the system had before.
 * raised splits each line at its first '=', asks before() for the key's floor, and hands the value
 * and the floor to raisedValue. before() uses linuxDefaults to tell the six size keys from the
 * rest, then looks at the recorded entries, and only then asks the kernel through m_kernel.
 * Nothing is cached, so the kernel is asked again for each line that needs it.
 */
#include "SizeFloors.h"

#include "NumericFields.h"

#include <algorithm>
#include <utility>

namespace {

const QLatin1Char assignment('=');

} // namespace

SizeFloors::SizeFloors(const QList<ConfEntry> &recorded, bool dropInInstalled, KernelRead kernel)
    : m_recorded(recorded)
    , m_dropInInstalled(dropInInstalled)
    , m_kernel(std::move(kernel))
{
}

QStringList SizeFloors::raised(const QStringList &lines) const
{
    QStringList result;
    for (const QString &line : lines) {
        // A line without '=' gives -1; no floor is looked up and the line is kept whole.
        const qsizetype at = line.indexOf(assignment);
        const QString key = line.left(at);
        const std::optional<QString> floor = at < 0 ? std::nullopt : before(key);
        // Only what follows the first '=' is raised: "net.core.somaxconn=1024" with floor "4096"
        // becomes "net.core.somaxconn=4096".
        result << (floor ? key + assignment + raisedValue(line.mid(at + 1), *floor) : line);
    }
    return result;
}

const QList<ConfEntry> &SizeFloors::linuxDefaults()
{
    // A function-local static, built once on the first call.
    static const QList<ConfEntry> defaults = {
        {QStringLiteral("net.core.rmem_max"), SizeDefaults::rmemMax},
        {QStringLiteral("net.core.wmem_max"), SizeDefaults::wmemMax},
        {QStringLiteral("net.ipv4.tcp_rmem"), SizeDefaults::tcpRmem},
        {QStringLiteral("net.ipv4.tcp_wmem"), SizeDefaults::tcpWmem},
        {QStringLiteral("net.core.netdev_max_backlog"), SizeDefaults::netdevMaxBacklog},
        {QStringLiteral("net.core.somaxconn"), SizeDefaults::somaxconn},
    };
    return defaults;
}

std::optional<QString> SizeFloors::before(const QString &key) const
{
    const auto sameKey = [&key](const ConfEntry &entry) { return entry.key == key; };
    const QList<ConfEntry> &defaults = linuxDefaults();
    const auto size = std::find_if(defaults.begin(), defaults.end(), sameKey);
    // Keys outside the six sizes get no floor.
    if (size == defaults.end())
        return std::nullopt;
    const auto recorded = std::find_if(m_recorded.begin(), m_recorded.end(), sameKey);
    // A recorded value wins over both the kernel and the defaults.
    if (recorded != m_recorded.end())
        return recorded->value;
    // Without Velkor's file in place, what the kernel has now is the system's own.
    const std::optional<QString> inForce = m_kernel(key);
    if (!m_dropInInstalled)
        return inForce;
    // Default "4096" with the kernel at "1024" gives "4096"; with the kernel at "8192" it gives
    // "8192". An unreadable kernel value gives the default.
    return inForce ? raisedValue(size->value, *inForce) : size->value;
}

QString raisedValue(const QString &value, const QString &floor)
{
    const std::optional<QList<quint64>> fields = numericFields(value);
    const std::optional<QList<quint64>> floors = numericFields(floor);
    // Unreadable fields or differing field counts, e.g. "4096 131072" against "1000", leave the
    // value as it is.
    if (!fields || !floors || fields->size() != floors->size())
        return value;
    QList<quint64> raisedFields = *fields;
    bool anyRaised = false;
    for (qsizetype i = 0; i < raisedFields.size(); ++i) {
        // Field by field: "4096 87380 6291456" with floor "4096 131072 6291456" becomes "4096
        // 131072 6291456".
        if ((*floors)[i] > raisedFields[i]) {
            raisedFields[i] = (*floors)[i];
            anyRaised = true;
        }
    }
    // The original text is kept when nothing rose, so its spacing is left untouched.
    return anyRaised ? fieldsText(raisedFields) : value;
}
