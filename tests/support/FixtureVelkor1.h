#pragma once

#include "KernelFixture.h"
#include "Velkor1.h"

#include <QHash>

// The real engine pointed at a KernelFixture's kernel values, drop-in file
// and record. It counts how often each kernel value is read.
class FixtureVelkor1 : public Velkor1
{
public:
    explicit FixtureVelkor1(const KernelFixture &kernel)
        : m_files(kernel.files())
    {
    }

    QHash<QString, int> reads;

    SystemFiles Files() override { return m_files; }

protected:
    std::optional<QString> KernelValue(const QString &key) override
    {
        ++reads[key];
        return Velkor1::KernelValue(key);
    }

private:
    SystemFiles m_files;
};
