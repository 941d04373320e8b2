/*
 * Renders the main window at several font sizes and judges every caption from the grabbed pixels,
 * then checks the fitCaption rules on their own. inkBounds finds drawn text as pixels much darker
 * than the most common colour. The style's sub-element rectangles say where each caption starts. A
 * check-box caption must end before its neighbour or its own edge, and be drawn whole unless it is
 * too wide even at the smallest allowed size; in that case drawnCaption must report a text cut
 * with an ellipsis. showWindow changes the application font, so the desktop font is saved once and
 * restored around every row.
 */
#include "FittingCheckBox.h"
#include "Window1.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include <algorithm>

namespace {

// The part of `region` that the caption is drawn in: pixels much darker than
// the most common colour there, which is the background.
QRect inkBounds(const QImage &image, const QRect &region)
{
    // Counts every colour in the region. QHash iterators dereference to the counts, so max_element
    // finds the most frequent colour, and .key() gives that colour as the background.
    QHash<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    const QRgb background = std::max_element(counts.cbegin(), counts.cend()).key();
    QRect ink;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            // A pixel is ink only when it is more than 80 grey levels darker. For example, with a
            // background grey of 240, only pixels below 160 count. Light anti-aliased edges are
            // left out, which is why the width checks allow 3 pixels of slack.
            if (qGray(image.pixel(x, y)) < qGray(background) - 80)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Fills the style option with the widget's state, font and text, which subElementRect needs to
// place the caption area.
QStyleOptionButton buttonOption(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return option;
}

} // namespace

// Captions at the desktop's font sizes from 9 to 12 points: none runs into
// another control's caption and none is cut, as the rendered window shows.
class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    // Captures the desktop font before any row changes the application font.
    void initTestCase();
    void init();
    void cleanup();

    void captionsFitTheirRoom_data();
    void captionsFitTheirRoom();
    void fitRules_data();
    void fitRules();

private:
    void showWindow(const QFont &font);
    // The narrowest the whole caption may be drawn at `font`: two points
    // smaller, never below eight.
    static int narrowestWhole(const QString &caption, const QFont &font);

    QFont m_desktopFont;
    QPointer<Window1> m_window;
};

void TestCaptions::initTestCase()
{
    m_desktopFont = QApplication::font();
}

void TestCaptions::init()
{
    QApplication::setFont(m_desktopFont);
}

// Closes the window and then delivers pending deleteLater requests, so objects queued for deletion
// are gone before the next row shows the window again.
void TestCaptions::cleanup()
{
    if (m_window)
        m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::setFont(m_desktopFont);
}

// Sets the font application-wide before showing, then waits until the window is exposed so that
// grab() renders the real layout. A failing QVERIFY here only leaves this helper.
void TestCaptions::showWindow(const QFont &font)
{
    QApplication::setFont(font);
    m_window = Window1::instance();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// Computes max(p − 2, min(p, 8)). 11 pt gives 9; 9 pt gives max(7, 8) = 8; 7 pt gives max(5, 7) =
// 7, so a font already under 8 points is never made smaller.
int TestCaptions::narrowestWhole(const QString &caption, const QFont &font)
{
    QFont smallest = font;
    smallest.setPointSizeF(std::max(font.pointSizeF() - 2, std::min(font.pointSizeF(), 8.0)));
    return QFontMetrics(smallest).horizontalAdvance(caption);
}

// Four sizes in the desktop family plus one named-family row, which the test skips when that
// family is not installed.
void TestCaptions::captionsFitTheirRoom_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    const QString desktop = QApplication::font().family();
    for (int points : {9, 10, 11, 12})
        QTest::addRow("%s %d pt", qPrintable(desktop), points) << desktop << points;
    // GNOME's interface font.
    QTest::newRow("Cantarell 11 pt") << "Cantarell" << 11;
}

void TestCaptions::captionsFitTheirRoom()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    if (!QFontDatabase::families().contains(family))
        QSKIP("The font is not installed (fonts-cantarell)");
    showWindow(QFont(family, points));
    // Confirms the requested font reached the check boxes; otherwise every measurement below would
    // be made at the wrong size.
    QCOMPARE(m_window->cbECN()->font().family(), family);
    QCOMPARE(m_window->cbECN()->font().pointSize(), points);
    // The common parent serves as the coordinate frame for comparing a box with its neighbour.
    QWidget *content = m_window->cbBBR()->parentWidget();

    // Each check box with the window position where its caption must end:
    // the left edge of the box beside it, or its own right edge.
    const QList<QPair<QCheckBox *, QWidget *>> boxes = {{m_window->cbECN(), m_window->cbTimeouts()},
                                                        {m_window->cbBacklog(), m_window->cbBBR()},
                                                        {m_window->cbTimeouts(), nullptr},
                                                        {m_window->cbBBR(), nullptr}};
    for (const auto &[box, neighbour] : boxes) {
        const QImage shot = box->grab().toImage();
        const QStyleOptionButton option = buttonOption(box);
        // The contents rectangle is the caption area beside the indicator. Ink is looked for from
        // its left edge to the grab's right edge over the full height, so the indicator's own mark
        // is not counted.
        const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        const QRect ink = inkBounds(shot, QRect(contents.left(), 0, shot.width() - contents.left(), shot.height()));
        const QString what = box->objectName() + QStringLiteral(": caption drawn at x %1 to %2, y %3 to %4")
                                                     .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom());
        QVERIFY2(!ink.isEmpty(), qPrintable(what));
        // The neighbour's left edge expressed in the box's own coordinates. For example, box at x
        // 10 and neighbour at x 200 gives 190. Without a neighbour, the box's last pixel column is
        // used.
        const int end = neighbour ? neighbour->mapTo(content, QPoint()).x() - box->mapTo(content, QPoint()).x()
                                  : shot.width() - 1;
        QVERIFY2(ink.right() < end, qPrintable(what + QStringLiteral(", room up to %1").arg(end)));
        // Ink touching the first or last row would mean the caption is clipped vertically.
        QVERIFY2(ink.top() > 0 && ink.bottom() < shot.height() - 1, qPrintable(what));
        // Drawn whole, at least as wide as the caption is at the smallest size
        // allowed, where that fits the room; cut short with "…" only where not.
        const int whole = narrowestWhole(box->text(), box->font());
        // Room is measured from where the caption starts, not from the box's left edge.
        const int room = end - contents.left();
        // Assumes every box checked here is a FittingCheckBox, which reports the text and font it
        // actually drew.
        const CaptionFit drawn = static_cast<FittingCheckBox *>(box)->drawnCaption();
        if (whole <= room) {
            // Whole-fit case: the ink is at least as wide as the caption at its smallest allowed
            // size, minus the anti-aliasing slack, and the drawn text is unchanged.
            QVERIFY2(ink.width() >= whole - 3, qPrintable(what + QStringLiteral(", whole %1").arg(whole)));
            QCOMPARE(drawn.text, box->text());
        } else {
            // Cut case: the drawn text ends in U+2026 and the part before it is a prefix of the
            // full caption.
            QVERIFY2(drawn.text.endsWith(QChar(0x2026)), qPrintable(drawn.text));
            QCOMPARE(drawn.text.chopped(1), box->text().left(drawn.text.size() - 1));
        }
        // The drawn font is never below max(points − 2, 8). For example, 9 pt allows 8 and 12 pt
        // allows 10.
        QVERIFY(drawn.font.pointSizeF() >= std::max(points - 2.0, 8.0));
        // Assistive tools get the full caption even when the drawn one is shortened.
        QCOMPARE(box->accessibleName(), box->text());
    }

    // Push buttons are never shortened. Their ink must sit at least one pixel inside the contents
    // rectangle and be as wide as the full text, minus slack.
    for (QPushButton *button : {m_window->btnEstado(), m_window->btnGenerar(), m_window->btnAplicar()}) {
        const QImage shot = button->grab().toImage();
        const QStyleOptionButton option = buttonOption(button);
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QRect ink = inkBounds(shot, contents);
        const QString what = button->objectName() + QStringLiteral(": caption drawn at x %1 to %2, y %3 to %4 in %5 to %6")
                                                        .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom())
                                                        .arg(contents.left()).arg(contents.right());
        QVERIFY2(!ink.isEmpty(), qPrintable(what));
        QVERIFY2(contents.adjusted(1, 1, -1, -1).contains(ink), qPrintable(what));
        QVERIFY2(ink.width() >= QFontMetrics(button->font()).horizontalAdvance(button->text()) - 3, qPrintable(what));
    }

    // Labels are checked over their whole grab. Ink may touch the left column but not the top,
    // right or bottom edges. The width is compared with the trimmed text, since surrounding spaces
    // draw nothing.
    for (QLabel *label : {m_window->lblInfo(), m_window->lblRuta()}) {
        const QImage shot = label->grab().toImage();
        const QRect ink = inkBounds(shot, shot.rect());
        const QString what = label->objectName() + QStringLiteral(": text drawn at x %1 to %2, y %3 to %4")
                                                       .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom());
        QVERIFY2(shot.rect().adjusted(0, 1, -1, -1).contains(ink), qPrintable(what));
        QVERIFY2(ink.width() >= QFontMetrics(label->font()).horizontalAdvance(label->text().trimmed()) - 3, qPrintable(what));
    }
}

// Room sizes are built from the caption's own measured width, so the rows hold for any font
// family. The rows show the rules: keep the size if it fits, shrink by up to two points to fit
// width or height, stop at 8 points, never shrink a font already under 8, and cut with an ellipsis
// only when even the smallest size is too wide.
void TestCaptions::fitRules_data()
{
    const QString caption = QStringLiteral("Aumentar backlog y somaxconn");
    const auto at = [](qreal points) {
        QFont font = QApplication::font();
        font.setPointSizeF(points);
        return QFontMetrics(font);
    };
    // A height of 100 pixels never limits the fit, except in the row built to make height the
    // limit.
    const int tall = 100;
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<qreal>("smallest");
    QTest::addColumn<qreal>("largest");
    QTest::addColumn<bool>("whole");
    QTest::newRow("fits: unchanged") << 11.0 << QSize(at(11).horizontalAdvance(caption), tall) << 11.0 << 11.0 << true;
    QTest::newRow("fits one point smaller") << 11.0 << QSize(at(10).horizontalAdvance(caption), tall) << 10.0 << 10.5 << true;
    QTest::newRow("too low: smaller") << 11.0 << QSize(1000, at(10).height()) << 9.0 << 10.0 << true;
    QTest::newRow("not two points smaller: cut short") << 11.0 << QSize(at(9).horizontalAdvance(caption) - 10, tall)
                                                       << 9.0 << 9.0 << false;
    QTest::newRow("never below 8 points") << 9.0 << QSize(at(8).horizontalAdvance(caption) - 10, tall) << 8.0 << 8.0 << false;
    QTest::newRow("under 8 points: never smaller") << 7.0 << QSize(at(7).horizontalAdvance(caption) - 10, tall)
                                                   << 7.0 << 7.0 << false;
}

// Applies fitCaption to one room and checks the size range, that the family is kept, and that the
// text is either whole or a cut prefix.
void TestCaptions::fitRules()
{
    QFETCH(qreal, points);
    QFETCH(QSize, room);
    QFETCH(qreal, smallest);
    QFETCH(qreal, largest);
    QFETCH(bool, whole);
    const QString caption = QStringLiteral("Aumentar backlog y somaxconn");
    QFont font = QApplication::font();
    font.setPointSizeF(points);
    const CaptionFit fit = fitCaption(caption, font, room);
    QVERIFY2(fit.font.pointSizeF() >= smallest && fit.font.pointSizeF() <= largest,
             qPrintable(QString::number(fit.font.pointSizeF())));
    QCOMPARE(fit.font.family(), font.family());
    const QFontMetrics metrics(fit.font);
    // Whether whole or cut, the chosen text always fits the room's width at the chosen font.
    QVERIFY(metrics.horizontalAdvance(fit.text) <= room.width());
    if (whole) {
        QCOMPARE(fit.text, caption);
        // Height is checked only when whole, because the "too low" row relies on shrinking to fit
        // height.
        QVERIFY(metrics.height() <= room.height());
    } else {
        QVERIFY2(fit.text.endsWith(QChar(0x2026)), qPrintable(fit.text));
        QVERIFY(caption.startsWith(fit.text.chopped(1)));
    }
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
