/*
 * Loads the logo lazily. A failed load stays null, so later calls retry.
 */
#include "Image1.h"

#include "ResourceFiles.h"

QPixmap Image1()
{
    static QPixmap cached;
    if (cached.isNull())
        cached = QPixmap(resourceFilePath(QStringLiteral("Image1.png")));
    return cached;
}
