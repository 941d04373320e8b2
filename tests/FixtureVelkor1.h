#pragma once

#include "KernelFixture.h"
#include "Velkor1.h"

#include <QHash>

// The real engine pointed at a KernelFixture's kernel values and drop-in file
// and at a record path of the test's own. It counts how often each kernel
// value is read.
class FixtureVelkor1 : public Velkor1
{
public:
    FixtureVelkor1(const KernelFixture &kernel, const QString &record)
        : m_files(kernel.files())
        , m_record(record)
    {
    }

    QHash<QString, int> reads;

protected:
    std::optional<QString> KernelValue(const QString &key) override
    {
        ++reads[key];
        return Velkor1::KernelValue(key);
    }
    SystemFiles Files() override { return m_files; }
    QString RecordFile() override { return m_record; }

private:
    SystemFiles m_files;
    QString m_record;
};
