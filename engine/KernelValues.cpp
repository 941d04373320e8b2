#include "KernelValues.h"

#include <QFile>
#include <QRegularExpression>

KernelValues::KernelValues(const QString &root)
    : m_root(root)
{
}

std::optional<QString> KernelValues::value(const QString &key) const
{
    // Only dotted names of plain words: a key never names a path of its own.
    static const QRegularExpression keyForm(QStringLiteral("\\A[a-z0-9_]+(\\.[a-z0-9_]+)+\\z"));
    if (!keyForm.match(key).hasMatch())
        return std::nullopt;
    QString relative = key;
    relative.replace(QLatin1Char('.'), QLatin1Char('/'));
    QFile file(m_root + QLatin1Char('/') + relative);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Settings are short; the limit keeps a stray large file from being read whole.
    constexpr qint64 longestValue = 4096;
    const QByteArray content = file.read(longestValue);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return normalised(QString::fromUtf8(content));
}

QString KernelValues::normalised(const QString &value)
{
    return value.simplified();
}
