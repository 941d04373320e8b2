#pragma once

#include "Velkor1.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The real engine, as it builds the file on a machine with Debian's stock
// sizes that Velkor has never tuned: its kernel values come from a folder of
// the bench's own, there is no record and no drop-in file, and no command
// runs. The module probes are answered from what the kernel shows, so that
// nothing is loaded to find out.
class StockKernelVelkor1 : public Velkor1
{
public:
    // `available` is the congestion controls the kernel offers; `hasFq`
    // whether it has the fq queueing discipline.
    StockKernelVelkor1(const QString &available, bool hasFq);

    bool isValid() const { return m_dir.isValid(); }
    // Commands that were asked to run and were not probes; none is run.
    QStringList refused;

    QString RunCmdX(const QString &command) override;
    QString RunRaw(const QString &command) override;
    SystemFiles Files() override;

private:
    QTemporaryDir m_dir;
    bool m_hasBbr;
    bool m_hasFq;
};
