/*
 * Tests that the window lays out its controls at the table's rectangles, scaled by the window's
 * layout scale, and keeps every caption whole and apart at the desktop font. openWindow applies a
 * font and then shows the window. setFont waits until a check box has taken the new font.
 * verifyPlaces compares each control with LayoutScale::scaled of its table rectangle. Captions are
 * judged twice: from the pixels the controls actually paint, and by wholeAt, which predicts a fit
 * from the style's rectangles and font advances and shows that one step less would not do. init
 * and cleanup put the desktop font back, so each test starts at the same font.
 */
#include "Image1.h"
#include "ImageView.h"
#include "LayoutScale.h"
#include "Window1.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <optional>

namespace {

// The table the layout was made for, at Qt's default font.
const QSize contentSize(760, 736);
// Rectangles in the content area's coordinates at scale 1, keyed by objectName; controls inside
// the group box are listed in content coordinates too, not relative to the box.
const QList<QPair<QString, QRect>> table = {
    {"lblInfo", QRect(20, 20, 720, 20)},         {"grpOpciones", QRect(190, 234, 539, 113)},
    {"cbECN", QRect(210, 270, 320, 20)},         {"cbBacklog", QRect(210, 302, 320, 20)},
    {"cbTimeouts", QRect(429, 270, 221, 20)},    {"cbBBR", QRect(429, 302, 221, 20)},
    {"btnEstado", QRect(20, 234, 140, 27)},      {"btnGenerar", QRect(20, 273, 140, 32)},
    {"btnAplicar", QRect(20, 317, 140, 30)},     {"lblRuta", QRect(20, 366, 720, 20)},
    {"txtOutput", QRect(20, 398, 709, 318)},     {"txtDescripcion", QRect(20, 59, 547, 150)},
    {"ImageViewer1", QRect(579, 59, 150, 150)},
};

// Linear search by name; a name not in the table gives a null QRect.
QRect tableRect(const QString &name)
{
    for (const auto &[control, rect] : table) {
        if (control == name)
            return rect;
    }
    return {};
}

// The part of `region` that text is drawn in: pixels much darker than the
// most common colour there, which is the background.
QRect inkBounds(const QImage &image, const QRect &region)
{
    // Counts each pixel colour in the region, which must be non-empty and inside the image; the
    // most frequent colour is taken as the background.
    QHash<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // max_element over a QHash compares the stored counts, so key() is the most frequent colour;
    // on a tie the winner depends on hash order.
    const QRgb background = std::max_element(counts.cbegin(), counts.cend()).key();
    QRect ink;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            // With a background of gray 240, only pixels below 160 count, so pale anti-aliased
            // edges are left out; that is why inkWidth allows a margin.
            if (qGray(image.pixel(x, y)) < qGray(background) - 80)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Describes the button to the style at any size, so style rectangles can be asked for the table's
// size as well as the current one.
QStyleOptionButton buttonOption(const QAbstractButton *button, const QSize &size)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = QRect(QPoint(), size);
    option.text = button->text();
    return option;
}

int advance(const QWidget *control, const QString &text)
{
    // Passing the control as paint device measures at that control's DPI.
    return QFontMetrics(control->font(), control).horizontalAdvance(text);
}

// The least width of ink that the whole text leaves: its advance, less what
// the bearings of its first and last glyph and faint edges may take.
int inkWidth(const QWidget *control, const QString &text)
{
    const QFontMetrics metrics(control->font(), control);
    // Surrounding spaces leave no ink, so they are trimmed first; an advance of 200 at a height of
    // 16 asks for at least 192 pixels of ink.
    return metrics.horizontalAdvance(text.trimmed()) - metrics.height() / 2;
}

int spacing(const QCheckBox *box)
{
    const QStyleOptionButton option = buttonOption(box, box->size());
    // The gap the style keeps between indicator and label, used as the room a caption must leave
    // before a neighbouring box.
    return box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
}

} // namespace

// The layout at the desktop's font: every position and size of the table
// grows by the smallest step with which every caption is whole, none runs
// into another, and the window stays inside the screen. Judged from what the
// controls paint, on a real X screen of a small laptop's size.
class TestCaptions : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs initTestCase once, and init and cleanup around every test function, including
    // each data row.
    void initTestCase();
    void init();
    void cleanup();

    // Test functions run in this order; the _data function supplies the rows of the test named
    // after it.
    void defaultFontKeepsEveryPlace();
    void captionsWholeAtTheDesktopFont_data();
    void captionsWholeAtTheDesktopFont();
    void sizeTheUserGaveIsKept();
    void backToTheDefaultFont();
    void screenDpiChangeMeasuresAgain();

private:
    void openWindow(const QFont &font);
    void setFont(const QFont &font);
    // The central widget is assumed to be a QScrollArea; the static_cast does not check it.
    QScrollArea *scroller() const { return static_cast<QScrollArea *>(m_window->centralWidget()); }
    QWidget *content() const { return scroller()->widget(); }
    QRect inContent(const QWidget *control) const
    {
        // Maps the control's origin into content coordinates, so controls nested in the group box
        // compare directly with the table.
        return QRect(control->mapTo(content(), QPoint()), control->size());
    }
    void verifyPlaces(qreal scale);
    void verifyOnScreen();
    // Whether every caption would be whole with the table at `scale`,
    // measured by the style's own rectangles and the font's advances.
    // Where not, `cut` names the first control that does not fit.
    bool wholeAt(qreal scale, QString *cut = nullptr) const;

    // The application font before any test changes it; it is restored before and after each test.
    QFont m_desktopFont;
    // Becomes null if the window is deleted, so cleanup and setFont can safely test it.
    QPointer<Window1> m_window;
};

void TestCaptions::initTestCase()
{
    m_desktopFont = QApplication::font();
    // QSKIP here skips every test in the class.
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        QSKIP("DejaVu Sans is not installed (fonts-dejavu-core)");
}

void TestCaptions::init()
{
    QApplication::setFont(m_desktopFont);
}

void TestCaptions::cleanup()
{
    if (m_window)
        m_window->close();
    // Runs pending deleteLater deletions now, so objects deleted on close are gone before the next
    // test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::setFont(m_desktopFont);
}

void TestCaptions::openWindow(const QFont &font)
{
    // The font is applied before the window is shown, so its first layout already sees that font.
    setFont(font);
    m_window = Window1::instance();
    m_window->show();
    // Only on xcb does a window manager add a frame; elsewhere frameGeometry may equal geometry,
    // so that wait is skipped.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // On a real screen the window manager has put its frame round it by now.
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
        QTRY_VERIFY(m_window->frameGeometry().top() < m_window->geometry().top());
}

void TestCaptions::setFont(const QFont &font)
{
    QApplication::setFont(font);
    // QFontInfo reports the font actually resolved, so a substituted family fails here instead of
    // in the measurements.
    QCOMPARE(QFontInfo(QApplication::font()).family(), font.family());
    // An open window takes the new font from the event loop.
    if (m_window) {
        // Both family and point size are awaited, since a change of size alone keeps the family.
        QTRY_COMPARE(m_window->cbECN()->font().family(), font.family());
        QTRY_COMPARE(m_window->cbECN()->font().pointSize(), font.pointSize());
        // Lets the relayout queued by the font change run before any measurement.
        QCoreApplication::processEvents();
    }
}

void TestCaptions::verifyPlaces(qreal scale)
{
    // QCOMPARE on qreal is fuzzy, so a scale computed by arithmetic still matches.
    QCOMPARE(m_window->layoutScale(), scale);
    for (const auto &[name, rect] : table) {
        auto *control = m_window->findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(inContent(control), LayoutScale::scaled(rect, scale));
    }
    // The picture is scaled with the layout, from its 150 by 150 at scale 1.
    QCOMPARE(m_window->ImageViewer1()->pixmap().size(), LayoutScale::scaled(QSize(150, 150), scale));
    // The content area has its whole size, scrolling where the screen is too small.
    QTRY_COMPARE(content()->size(), LayoutScale::scaled(contentSize, scale));
}

void TestCaptions::verifyOnScreen()
{
    // The available geometry leaves out panels, and frameGeometry includes the decoration, so the
    // whole window must fit.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTRY_VERIFY2(screen.contains(m_window->frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                .arg(m_window->frameGeometry().x()).arg(m_window->frameGeometry().y())
                                .arg(m_window->frameGeometry().width()).arg(m_window->frameGeometry().height())
                                .arg(screen.width()).arg(screen.height())));
}

bool TestCaptions::wholeAt(qreal scale, QString *cut) const
{
    // Table rectangle of a control at the scale being judged.
    const auto at = [scale](const QString &name) { return LayoutScale::scaled(tableRect(name), scale); };
    // A text fits if its advance and line height are both within the room; on failure the numbers
    // are written to `cut` when it is given.
    const auto fits = [cut](const QWidget *control, const QRect &room, const QString &text) {
        const QFontMetrics metrics(control->font(), control);
        const bool whole = metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
        if (!whole && cut)
            *cut = QStringLiteral("%1: %2 by %3 in %4 by %5")
                       .arg(control->objectName()).arg(metrics.horizontalAdvance(text)).arg(metrics.height())
                       .arg(room.width()).arg(room.height());
        return whole;
    };
    // Left-column boxes are bounded by the right-column box beside them; right-column boxes only
    // by their own contents.
    const QList<QPair<QCheckBox *, QString>> boxes = {{m_window->cbECN(), "cbTimeouts"},
                                                      {m_window->cbBacklog(), "cbBBR"},
                                                      {m_window->cbTimeouts(), QString()},
                                                      {m_window->cbBBR(), QString()}};
    for (const auto &[box, neighbour] : boxes) {
        const QRect place = at(box->objectName());
        const QStyleOptionButton option = buttonOption(box, place.size());
        // The label area the style would give the box at its table size.
        QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        if (!neighbour.isEmpty())
            room.setRight(std::min(room.right(), at(neighbour).left() - place.left() - spacing(box) - 1));
        if (!fits(box, room, box->text()))
            return false;
    }
    // A button's caption must fit the style's contents rectangle at the table size.
    for (QPushButton *button : {m_window->btnEstado(), m_window->btnGenerar(), m_window->btnAplicar()}) {
        const QStyleOptionButton option = buttonOption(button, at(button->objectName()).size());
        if (!fits(button, button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button),
                  button->text()))
            return false;
    }
    // A label's room is its whole scaled rectangle.
    for (QLabel *label : {m_window->lblInfo(), m_window->lblRuta()}) {
        if (!fits(label, QRect(QPoint(), at(label->objectName()).size()), label->text()))
            return false;
    }
    return true;
}

void TestCaptions::defaultFontKeepsEveryPlace()
{
    // At 9 pt DejaVu Sans the scale must be exactly 1 and every place as in the table.
    openWindow(QFont(QStringLiteral("DejaVu Sans"), 9));
    verifyPlaces(1.0);
    // A null image on both sides would compare equal, so it is checked first.
    QVERIFY(!Image1().isNull());
    QCOMPARE(m_window->ImageViewer1()->pixmap().toImage(), Image1().toImage());
    verifyOnScreen();
}

void TestCaptions::captionsWholeAtTheDesktopFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("whileOpen");
    // Qt's default font, and GNOME's interface font.
    for (const char *family : {"DejaVu Sans", "Cantarell"}) {
        for (int points : {9, 11, 12, 14, 16}) {
            QTest::addRow("%s %d pt", family, points) << family << points << false;
            QTest::addRow("%s %d pt, changed while open", family, points) << family << points << true;
        }
    }
}

void TestCaptions::captionsWholeAtTheDesktopFont()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(bool, whileOpen);
    // DejaVu Sans is already required by initTestCase, so only Cantarell rows skip here.
    if (!QFontDatabase::families().contains(family))
        QSKIP("The font is not installed (fonts-cantarell)");
    const QFont font(family, points);
    if (whileOpen) {
        openWindow(QFont(QStringLiteral("DejaVu Sans"), 9));
        QCOMPARE(m_window->layoutScale(), 1.0);
        setFont(font);
    } else {
        openWindow(font);
    }
    // Every table control must show the new family and size, whichever way it was reached.
    for (const auto &[name, rect] : table) {
        const QFont shown = m_window->findChild<QWidget *>(name)->font();
        QCOMPARE(shown.family(), family);
        QCOMPARE(shown.pointSize(), points);
    }
    // The description's bold weight survives the change of font.
    QVERIFY(m_window->txtDescripcion()->font().bold());
    const qreal scale = m_window->layoutScale();
    qInfo("%s %d pt: layout scale %.2f", qPrintable(family), points, scale);
    verifyPlaces(scale);
    verifyOnScreen();
    // The window took the content's new width wherever the screen has room for it.
    const int frameWidth = m_window->frameGeometry().width() - m_window->width();
    // Only when content, vertical scroll bar and frame fit the screen's width must the horizontal
    // scroll bar be hidden; otherwise scrolling is allowed.
    if (LayoutScale::scaled(contentSize, scale).width() + scroller()->verticalScrollBar()->sizeHint().width()
            + frameWidth <= QGuiApplication::primaryScreen()->availableGeometry().width())
        QTRY_VERIFY(!scroller()->horizontalScrollBar()->isVisible());

    QList<QPair<QString, QRect>> drawn; // each caption's ink, in the content area
    // Each check box with the box that starts inside it on the right: its
    // caption ends the style's label spacing before that box.
    const QList<QPair<QCheckBox *, QCheckBox *>> boxes = {{m_window->cbECN(), m_window->cbTimeouts()},
                                                          {m_window->cbBacklog(), m_window->cbBBR()},
                                                          {m_window->cbTimeouts(), nullptr},
                                                          {m_window->cbBBR(), nullptr}};
    for (const auto &[box, neighbour] : boxes) {
        // Grabbing paints the control, so the checks below judge real pixels, not metrics.
        const QImage shot = box->grab().toImage();
        const QStyleOptionButton option = buttonOption(box, box->size());
        const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        // Searches from the label's start to the box's right edge over the full height, so ink
        // spilling past the contents rectangle is still found.
        const QRect ink = inkBounds(shot, QRect(contents.left(), 0, shot.width() - contents.left(), shot.height()));
        // In the box's coordinates: the neighbour's left, less the label spacing; without a
        // neighbour, the box's own width.
        const int end = neighbour ? inContent(neighbour).left() - inContent(box).left() - spacing(box)
                                  : shot.width();
        const QString what = box->objectName()
            + QStringLiteral(": caption drawn at x %1 to %2, y %3 to %4; text from %5, %6 wide; room up to %7")
                  .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom())
                  .arg(contents.left()).arg(advance(box, box->text())).arg(end);
        QVERIFY2(!ink.isEmpty(), qPrintable(what));
        // The font's advance predicts the caption ends in time; the next line checks the painted
        // ink does too.
        QVERIFY2(contents.left() + advance(box, box->text()) <= end, qPrintable(what));
        QVERIFY2(ink.right() < end, qPrintable(what));
        // Ink touching the top or bottom row would mean the caption is clipped vertically.
        QVERIFY2(ink.top() > 0 && ink.bottom() < shot.height() - 1, qPrintable(what));
        // Ink narrower than the text's advance allows means the caption was cut or elided.
        QVERIFY2(ink.width() >= inkWidth(box, box->text()), qPrintable(what));
        QCOMPARE(box->accessibleName(), box->text());
        drawn << qMakePair(box->objectName(), ink.translated(inContent(box).topLeft()));
    }

    for (QPushButton *button : {m_window->btnEstado(), m_window->btnGenerar(), m_window->btnAplicar()}) {
        const QImage shot = button->grab().toImage();
        const QStyleOptionButton option = buttonOption(button, button->size());
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QRect ink = inkBounds(shot, contents);
        const QString what = button->objectName() + QStringLiteral(": caption drawn at x %1 to %2, y %3 to %4 in %5 to %6")
                                                        .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom())
                                                        .arg(contents.left()).arg(contents.right());
        QVERIFY2(!ink.isEmpty(), qPrintable(what));
        // One pixel in on each side: clipped ink would reach the edge of the contents rectangle.
        QVERIFY2(contents.adjusted(1, 1, -1, -1).contains(ink), qPrintable(what));
        QVERIFY2(ink.width() >= inkWidth(button, button->text()), qPrintable(what));
        drawn << qMakePair(button->objectName(), ink.translated(inContent(button).topLeft()));
    }

    for (QLabel *label : {m_window->lblInfo(), m_window->lblRuta()}) {
        const QImage shot = label->grab().toImage();
        const QRect ink = inkBounds(shot, shot.rect());
        const QString what = label->objectName() + QStringLiteral(": text drawn at x %1 to %2, y %3 to %4")
                                                       .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom());
        // The text may start at x 0, but must not touch the top, right or bottom edge.
        QVERIFY2(shot.rect().adjusted(0, 1, -1, -1).contains(ink), qPrintable(what));
        QVERIFY2(ink.width() >= inkWidth(label, label->text()), qPrintable(what));
        drawn << qMakePair(label->objectName(), ink.translated(inContent(label).topLeft()));
    }

    // The group box's title, too, stays clear of the options under it.
    QGroupBox *group = m_window->grpOpciones();
    // Frame and label subcontrols are set so the style gives the same title rectangle it paints
    // in.
    QStyleOptionGroupBox groupOption;
    groupOption.initFrom(group);
    groupOption.text = group->title();
    groupOption.textAlignment = group->alignment();
    groupOption.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &groupOption, QStyle::SC_GroupBoxLabel, group);
    // Ink is searched only inside the title, so the frame line is not counted.
    const QRect titleInk = inkBounds(group->grab().toImage(), title);
    QVERIFY2(!titleInk.isEmpty(), "the group box's title is drawn");
    QVERIFY2(titleInk.width() >= inkWidth(group, group->title()), "the group box's title is whole");
    drawn << qMakePair(group->objectName(), titleInk.translated(inContent(group).topLeft()));

    // Every pair of the ten painted rectangles, 45 pairs, must be apart.
    for (int i = 0; i < drawn.size(); ++i) {
        for (int j = i + 1; j < drawn.size(); ++j)
            QVERIFY2(!drawn[i].second.intersects(drawn[j].second),
                     qPrintable(drawn[i].first + QStringLiteral(" runs into ") + drawn[j].first));
    }

    // The smallest step: one step less and some caption would not be whole.
    QVERIFY(wholeAt(scale));
    // Only a scale above 1 has a smaller step to check.
    if (scale > 1.0) {
        QString cut;
        // One step below, e.g. 1.25 against 1.20 if there were twenty steps per unit, some caption
        // must no longer fit.
        QVERIFY(!wholeAt(scale - 1.0 / LayoutScale::steps, &cut));
        qInfo("one step smaller, %s", qPrintable(cut));
    }
}

void TestCaptions::sizeTheUserGaveIsKept()
{
    openWindow(QFont(QStringLiteral("DejaVu Sans"), 9));
    verifyOnScreen();
    const QSize given(700, 500);
    // Stands for the user resizing the window by hand.
    m_window->resize(given);
    QTRY_COMPARE(m_window->size(), given);
    setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    const qreal scale = m_window->layoutScale();
    QVERIFY(scale > 1.0);
    QCOMPARE(inContent(m_window->txtOutput()), LayoutScale::scaled(tableRect("txtOutput"), scale));
    // Gives any late resize the time to happen before the size is checked again.
    QTest::qWait(200);
    QCOMPARE(m_window->size(), given);
}

void TestCaptions::backToTheDefaultFont()
{
    openWindow(QFont(QStringLiteral("DejaVu Sans"), 9));
    verifyOnScreen();
    // Frame size at scale 1, to compare with after the round trip.
    const QRect frame = m_window->frameGeometry();
    setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
    QVERIFY(m_window->layoutScale() > 1.0);
    verifyPlaces(m_window->layoutScale());
    verifyOnScreen();
    // The window grows with a larger layout scale.
    QTRY_VERIFY(m_window->frameGeometry().width() > frame.width());
    setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    verifyPlaces(1.0);
    verifyOnScreen();
    // Going back to the default font restores the same frame size, not just the same scale.
    QTRY_COMPARE(m_window->frameGeometry().size(), frame.size());
}

void TestCaptions::screenDpiChangeMeasuresAgain()
{
    openWindow(QFont(QStringLiteral("DejaVu Sans"), 9));
    QCOMPARE(m_window->layoutScale(), 1.0);
    // Xvfb cannot change its DPI while a program runs. A font given to one
    // option alone tells the window nothing, so the layout changes below only
    // because the screen said that its DPI, and with it every font's size in
    // pixels, changed.
    m_window->cbBacklog()->setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    QCoreApplication::processEvents();
    // A font on one control alone leaves the scale at 1.
    QCOMPARE(m_window->layoutScale(), 1.0);
    QScreen *screen = m_window->screen();
    // Emitting the screen's own signal makes the window measure again, and now it finds the larger
    // check box font.
    emit screen->logicalDotsPerInchChanged(screen->logicalDotsPerInch());
    QVERIFY(m_window->layoutScale() > 1.0);
    verifyPlaces(m_window->layoutScale());
    // The new scale fits the larger font of that one box.
    QVERIFY(wholeAt(m_window->layoutScale()));
    verifyOnScreen();
}

// Creates the application object and runs every slot above; the moc include is needed for a
// Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
