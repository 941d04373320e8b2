/*
 * Checks contrastRatio against known values, then that lblInfo and lblRuta keep black text
 * readable under an application palette built by paletteWithWindow. Each colour is set either
 * before the window opens or while it is open; the label areas are grabbed from their parent, and
 * groundAndInk takes the most frequent pixel as ground and the pixel of highest contrast to it as
 * ink. Dark rows expect a white, auto-filled ground, light rows no fill and the palette's own
 * colours. cleanup closes the window and restores the palette saved in initTestCase, so no row
 * inherits another's palette.
 */
#include "Contrast.h"
#include "Window1.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QtTest>

#include <algorithm>

namespace {

// Window, Base and Button get the ground colour and the three text roles the text colour; every
// other role keeps what a default QPalette holds.
QPalette paletteWithWindow(const QColor &window, const QColor &text)
{
    QPalette palette;
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, window);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    return palette;
}

// The most common colour in `image`, the ground, and the colour furthest
// from it in contrast, the text.
QPair<QColor, QColor> groundAndInk(const QImage &image)
{
    // Counts how often each pixel value occurs.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // max_element compares the hash's values, the counts, so key() is the colour seen most often.
    const QColor ground = QColor::fromRgb(std::max_element(counts.cbegin(), counts.cend()).key());
    // Starting from the ground, ratio 1, a single-coloured image gives the same colour for ground
    // and ink; the strict comparison keeps the first colour met when two tie.
    QColor ink = ground;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor colour = QColor::fromRgb(it.key());
        if (contrastRatio(colour, ground) > contrastRatio(ink, ground))
            ink = colour;
    }
    return {ground, ink};
}

} // namespace

// The two labels' black text stays readable: on a window colour too dark for
// it they get the text areas' white ground, on any other nothing changes.
class TestLabelGround : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void contrastRatio_data();
    void contrastRatio();
    void labelsReadableOnADarkPalette_data();
    void labelsReadableOnADarkPalette();
    void labelsUnchangedOnALightPalette_data();
    void labelsUnchangedOnALightPalette();

private:
    void openWindow();
    // The label as the window paints it, ground and all.
    QImage painted(QLabel *label) const;

    // The desktop's palette at start, put back after each test.
    QPalette m_desktopPalette;
    QPointer<Window1> m_window;
};

void TestLabelGround::initTestCase()
{
    m_desktopPalette = QApplication::palette();
}

void TestLabelGround::cleanup()
{
    if (m_window)
        m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::setPalette(m_desktopPalette);
}

void TestLabelGround::openWindow()
{
    m_window = Window1::instance();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

QImage TestLabelGround::painted(QLabel *label) const
{
    // Grabs the parent over the label's rectangle, so the pixels include whatever the parent
    // paints behind a label that fills nothing.
    return label->parentWidget()->grab(label->geometry()).toImage();
}

void TestLabelGround::contrastRatio_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<qreal>("ratio");
    // Ratios are symmetric, 21 either way for black and white, and 1 for a colour with itself;
    // grey 0x76 on white gives 4.54.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black, the same") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("one colour") << QColor(0x80, 0x40, 0x20) << QColor(0x80, 0x40, 0x20) << 1.0;
    QTest::newRow("the lightest grey readable on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("black on a dark grey") << QColor(Qt::black) << QColor(0x20, 0x20, 0x20) << 1.29;
    QTest::newRow("pure green on black") << QColor(Qt::green) << QColor(Qt::black) << 15.3;
}

void TestLabelGround::contrastRatio()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(qreal, ratio);
    // The table holds ratios rounded to two places, hence the 0.01 tolerance; a failure prints the
    // computed ratio.
    QVERIFY2(qAbs(::contrastRatio(first, second) - ratio) < 0.01, qPrintable(QString::number(::contrastRatio(first, second))));
}

void TestLabelGround::labelsReadableOnADarkPalette_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<bool>("whileOpen");
    // Grey 0x74 here and 0x76 in the light rows lie on either side of readableContrast against
    // black, as the first check of each test asserts.
    for (const auto &[name, colour] : {qMakePair("dark grey", QColor(0x20, 0x20, 0x20)),
                                       qMakePair("blue-grey, as KDE's dark schemes", QColor(0x31, 0x36, 0x3B)),
                                       qMakePair("a middle grey just too dark", QColor(0x74, 0x74, 0x74))}) {
        QTest::addRow("%s", name) << colour << false;
        QTest::addRow("%s, changed while open", name) << colour << true;
    }
}

void TestLabelGround::labelsReadableOnADarkPalette()
{
    QFETCH(QColor, window);
    QFETCH(bool, whileOpen);
    // Guards the data: each row must be a window colour on which black text falls short.
    QVERIFY(::contrastRatio(Qt::black, window) < readableContrast);
    // With whileOpen the palette changes under an open window, so the window must react to the
    // change and not only read the palette as it opens.
    if (whileOpen)
        openWindow();
    QApplication::setPalette(paletteWithWindow(window, QColor(0xE0, 0xE0, 0xE0)));
    if (!whileOpen)
        openWindow();
    // The window takes the application palette through an event, hence the wait.
    QTRY_COMPARE(m_window->palette().color(QPalette::Window), window);
    for (QLabel *label : {m_window->lblInfo(), m_window->lblRuta()}) {
        const auto [ground, ink] = groundAndInk(painted(label));
        const QString what = label->objectName()
            + QStringLiteral(": %1 on %2, %3:1").arg(ink.name(), ground.name()).arg(::contrastRatio(ink, ground));
        QVERIFY2(::contrastRatio(ink, ground) >= readableContrast, qPrintable(what));
        QCOMPARE(ground, QColor(Qt::white));
        QCOMPARE(ink, QColor(Qt::black));
        QVERIFY(label->autoFillBackground());
    }
    // The theme's colour everywhere else.
    const QImage beside = m_window->lblInfo()->parentWidget()->grab(QRect(0, 0, 10, 10)).toImage();
    QCOMPARE(beside.pixelColor(5, 5), window);
}

void TestLabelGround::labelsUnchangedOnALightPalette_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<bool>("fromDark");
    for (const auto &[name, colour] : {qMakePair("light grey, as Fusion", QColor(0xEF, 0xEF, 0xEF)),
                                       qMakePair("white", QColor(Qt::white)),
                                       qMakePair("a middle grey just light enough", QColor(0x76, 0x76, 0x76))}) {
        QTest::addRow("%s", name) << colour << false;
        QTest::addRow("%s, after a dark one while open", name) << colour << true;
    }
}

void TestLabelGround::labelsUnchangedOnALightPalette()
{
    QFETCH(QColor, window);
    QFETCH(bool, fromDark);
    QVERIFY(::contrastRatio(Qt::black, window) >= readableContrast);
    // fromDark opens the window on dark grey first, so the white fill must be undone once a light
    // palette follows.
    if (fromDark) {
        QApplication::setPalette(paletteWithWindow(QColor(0x20, 0x20, 0x20), QColor(0xE0, 0xE0, 0xE0)));
        openWindow();
        QTRY_COMPARE(m_window->palette().color(QPalette::Window), QColor(0x20, 0x20, 0x20));
    }
    QApplication::setPalette(paletteWithWindow(window, Qt::black));
    if (!fromDark)
        openWindow();
    QTRY_COMPARE(m_window->palette().color(QPalette::Window), window);
    for (QLabel *label : {m_window->lblInfo(), m_window->lblRuta()}) {
        const auto [ground, ink] = groundAndInk(painted(label));
        QCOMPARE(ground, window);
        QCOMPARE(ink, QColor(Qt::black));
        // No fill, and the label's palette holds the application's window and text colours rather
        // than the white ground.
        QVERIFY(!label->autoFillBackground());
        QCOMPARE(label->palette().color(QPalette::Window), window);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
}

QTEST_MAIN(TestLabelGround)
#include "tst_labelground.moc"
