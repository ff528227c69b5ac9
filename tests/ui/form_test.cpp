// The window as a user meets it: real clicks and keys, its layout, texts and settings.
#include "expected_form.h"
#include "form/window_rules.h"
#include "golden.h"
#include "settings/build_settings.h"
#include "ui/U_Koravel.h"
#include "ui/announcer.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

// Stands in for the browser while it lives: keeps the addresses it is asked to open.
class BrowserStandIn : public QObject {
    Q_OBJECT

public:
    // The handler is one entry per scheme for the whole process, so only one of these objects
    // should live at a time: the first to go would also unregister the scheme for the other.
    // Addresses with another scheme are not caught here.
    BrowserStandIn() { QDesktopServices::setUrlHandler(makersPage().scheme(), this, "openUrl"); }
    // Takes the handler out again, so that later tests in the same process meet QDesktopServices
    // without one for this scheme.
    ~BrowserStandIn() override { QDesktopServices::unsetUrlHandler(makersPage().scheme()); }

    // Reads the constant as already encoded bytes, which lets a test compare toEncoded() with it
    // byte for byte.
    static QUrl makersPage() { return QUrl::fromEncoded(koravel::MakerUrl); }

    // In the order of the calls and with repeats kept, so that the size tells one opening from
    // two.
    QList<QUrl> urls;

public slots:
    // QDesktopServices finds this slot at run time by the name given as a string in the
    // constructor, so a rename here alone still compiles but is no longer called.
    void openUrl(const QUrl& url) { urls.append(url); }
};

// Qt Test runs the private slots in the order declared, with init() before and cleanup() after
// each test function, and again for each row of a _data table, so every row starts from a fresh
// form. The helpers stand under plain private because a private slot would be run as a test. The
// clipboard is not reset between tests, so a test that reads it first puts a known content there.
class FormTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensCentredWithAnEmptyReportAndProgressTicked();
    void searchFillsTheReportAndTheBoxChoosesWhich();
    void twoQuickClicksLeaveOneSearch();

    void controlsKeepTheirPlaces_data();
    void controlsKeepTheirPlaces();
    void showsItsTextsAndSettings();
    void usesArialThirteenPixelsEverywhere();
    void stripLooksLikeALink();
    void reportRowsAreSixteenPixelsHigh();

    void resizingMovesOnlyTheStrip_data();
    void resizingMovesOnlyTheStrip();
    void aSmallClientScrollsToEveryControl();
    void theSmallestSizeKeepsTheStripAndTheFirstRow();
    void theViewFollowsTheListsCurrentRow();
    void tabVisitsTheControlsInOrder();
    void stripClickOpensTheMakersPageOnly();
    void doubleClickOnTheStripOpensThePageOnce();

    void keysOnTheFocusedButtonRunTheSearch_data();
    void keysOnTheFocusedButtonRunTheSearch();
    void focusedReportShowsTheFocusWithRowsOrWithout_data();
    void focusedReportShowsTheFocusWithRowsOrWithout();
    void focusedControlsShowTheFocusInEveryTheme_data();
    void focusedControlsShowTheFocusInEveryTheme();
    void assistiveTechnologyFindsTheLinkAndTheWindow();
    void screenReadersHearTheResultOnceWithoutAFocusMove();
    void screenReadersHearTheListWithItsLabel();
    void screenReadersReadBlankRowsAndTheRealFontSize();
    void staysWhollyOnScreen();
    void stripStaysReadableInEveryTheme_data();
    void stripStaysReadableInEveryTheme();
    void windowCarriesTheIcon();
    void ctrlCCopiesTheCurrentLine();
    void contextMenuCopiesTheWholeReport_data();
    void contextMenuCopiesTheWholeReport();
    void shiftF10OpensTheMenusAtTheirFirstItem();
    void nothingToCopyLeavesTheClipboardAlone();

private:
    QStringList reportLines() const;
    QWidget* control(const char* name) const;
    QRect placeInClient(const QWidget* control) const;
    QScrollArea* controlsView() const;
    QMap<QString, QRect> geometries() const;
    // mouseClick delivers its events before it returns and the tests read the report straight
    // after, so they rely on the search being finished by then.
    void clickSearch() const { QTest::mouseClick(form->SolveBtn, Qt::LeftButton); }

    // The only owner: init() makes the form and cleanup() deletes it.
    std::unique_ptr<TForm1> form;
};

// Gives the rows in list order, so that a single QCOMPARE with a golden report also catches
// missing, extra or swapped lines.
QStringList FormTest::reportLines() const
{
    QStringList lines;
    for (int row = 0; row < form->possiblepairs->count(); ++row)
        lines.append(form->possiblepairs->item(row)->text());
    return lines;
}

// Searches by object name at any depth, as most controls stand inside the scrolling view and not
// directly in the form. The result is null when no widget bears the name.
QWidget* FormTest::control(const char* name) const
{
    return form->findChild<QWidget*>(QLatin1String(name));
}

// Where a control is drawn in the client area, in whatever it stands in there.
QRect FormTest::placeInClient(const QWidget* control) const
{
    // mapTo climbs through the parents, so scrolling is counted in: with the view scrolled down by
    // 50 pixels, a control laid out at 72 is given at 22.
    return {control->mapTo(form.get(), QPoint(0, 0)), control->size()};
}

// Keyed by control name, so that a test can replace the one entry it expects to change and compare
// the whole layout at once.
QMap<QString, QRect> FormTest::geometries() const
{
    QMap<QString, QRect> result;
    for (const auto& expected : koravel::expected::Controls)
        result.insert(QLatin1String(expected.name), placeInClient(control(expected.name)));
    return result;
}

// The view that holds every control but the strip.
QScrollArea* FormTest::controlsView() const
{
    // The null name matches any object name. The search goes one level deep, so the view has to
    // stay a direct child of the form.
    return form->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
}

// fromStdString reads the bytes as UTF-8, so the golden lines have to be UTF-8 for a comparison to
// hold.
QStringList toQt(const std::vector<std::string>& lines)
{
    QStringList result;
    for (const std::string& line : lines)
        result.append(QString::fromStdString(line));
    return result;
}

void FormTest::init()
{
    // Makes any Qt warning fail the running test. Qt Test drops the pattern at the end of each
    // test function, hence the call here rather than once at the start, and it comes before the
    // form is built so that warnings from its constructor count. A test that expects a warning
    // announces it with ignoreMessage.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    form = std::make_unique<TForm1>();
    // A second, non-owning pointer to the same form, set before show() so that it is in place for
    // whatever showing the window runs.
    Form1 = form.get();
    form->show();
    // Sizes, places and visibility are dependable only once the window system has put the window
    // up. If this fails, the test function is not run.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void FormTest::cleanup()
{
    // Cleared before the form is deleted, so that the global never points at a form that is being
    // destroyed or is gone.
    Form1 = nullptr;
    form.reset();
}

void FormTest::opensCentredWithAnEmptyReportAndProgressTicked()
{
    QCOMPARE(form->possiblepairs->count(), 0);
    QVERIFY(form->Verbose->isChecked());
    QCOMPARE(form->size(), QSize(koravel::expected::ClientWidth, koravel::expected::ClientHeight));
    const QRect available = form->screen()->availableGeometry();
    // QRect::center() works in whole pixels. A width of 847 has a middle pixel, 423 from either
    // edge, so x must agree exactly; a height of 520 has none, so the check of y below allows a
    // difference of one.
    QCOMPARE(form->geometry().center().x(), available.center().x());
    QVERIFY(qAbs(form->geometry().center().y() - available.center().y()) <= 1);
}

void FormTest::searchFillsTheReportAndTheBoxChoosesWhich()
{
    // The box starts ticked, so this first search is the one with progress.
    clickSearch();
    QCOMPARE(reportLines(), toQt(koravel::golden::withProgress()));

    // A check box takes clicks only on its mark and text, so the click goes to the mark, 8 pixels
    // from the left edge, and not to the middle of the control, which mouseClick would choose and
    // where the text may already have ended.
    QTest::mouseClick(form->Verbose, Qt::LeftButton, {}, QPoint(8, form->Verbose->height() / 2));
    QVERIFY(!form->Verbose->isChecked());
    clickSearch();
    // Comparing the whole list also shows that a new search replaces the earlier rows and does not
    // add to them.
    QCOMPARE(reportLines(), toQt(koravel::golden::finalOnly()));

    QTest::mouseClick(form->Verbose, Qt::LeftButton, {}, QPoint(8, form->Verbose->height() / 2));
    clickSearch();
    // Ticking the box again has to bring the progress lines back, 100 in all against the 20 of the
    // final result alone.
    QCOMPARE(reportLines().size(), 100);
}

void FormTest::twoQuickClicksLeaveOneSearch()
{
    clickSearch();
    clickSearch();
    // Had the second search added its rows to those of the first, the list would hold 200 lines
    // instead of 100.
    QCOMPARE(reportLines(), toQt(koravel::golden::withProgress()));
}

void FormTest::controlsKeepTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    for (const auto& control : koravel::expected::Controls) {
        // The row's tag joins the name and the place in words, so a failure reads "SolveBtn,
        // middle column". The values have to be streamed in the order in which the columns were
        // added.
        QTest::addRow("%s, %s", control.name, control.where)
            << QString::fromLatin1(control.name) << QRect(control.left, control.top, control.width, control.height);
    }
}

void FormTest::controlsKeepTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    const QWidget* control = form->findChild<QWidget*>(name);
    // QVERIFY leaves the function when it fails, so the lines below never use a null pointer.
    QVERIFY(control != nullptr);
    QCOMPARE(placeInClient(control), geometry);
    // True when the control and its ancestors are shown; it does not tell whether a scrolling view
    // clips the control.
    QVERIFY(control->isVisible());
}

void FormTest::showsItsTextsAndSettings()
{
    QCOMPARE(form->windowTitle(), QLatin1String(koravel::expected::Title));
    QCOMPARE(form->SolveBtn->text(), QLatin1String(koravel::expected::SearchCaption));
    QCOMPARE(form->Verbose->text(), QLatin1String(koravel::expected::ShowProgressCaption));
    QCOMPARE(form->Label1->text(), QLatin1String(koravel::expected::Explanation));
    QVERIFY(form->Label1->wordWrap());
    QCOMPARE(form->Label1->alignment(), Qt::AlignLeft | Qt::AlignTop);

    const QStringList puzzle = form->Memo1->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(puzzle.size(), koravel::expected::PuzzleLines);
    QVERIFY(puzzle[2].isEmpty());
    // Joined with spaces, so that the phrase is found even where a line break falls between its
    // two words.
    QVERIFY(puzzle.join(QLatin1Char(' ')).contains(QStringLiteral("17 guests")));
    QVERIFY(!form->Memo1->isReadOnly());
    // The memo can be edited, so without this setting Tab would type a tab character into the
    // puzzle and the focus would never get past it.
    QVERIFY(form->Memo1->tabChangesFocus());

    QCOMPARE(form->possiblepairs->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(form->Memo1->accessibleName(), QStringLiteral("Puzzle"));
    QCOMPARE(form->Memo1->accessibleDescription(), QLatin1String(koravel::expected::PuzzleDescription));
    QCOMPARE(form->possiblepairs->accessibleName(), QStringLiteral("Search report"));
    QVERIFY(!form->StaticText1->text().isEmpty());
}

void FormTest::usesArialThirteenPixelsEverywhere()
{
    for (const QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // font() tells the family that was asked for, QFontInfo the font that was found for it.
        // Both are checked: the form asks for Arial, and the test machine has to answer with
        // Liberation Sans at 13 pixels.
        QCOMPARE(control->font().family(), QStringLiteral("Arial"));
        QCOMPARE(QFontInfo(control->font()).pixelSize(), koravel::expected::FontPixelHeight);
        // Liberation Sans has Arial's metrics, so the fixed layout holds.
        QCOMPARE(QFontInfo(control->font()).family(), QStringLiteral("Liberation Sans"));
    }
    QVERIFY(!form->SolveBtn->font().bold());
}

void FormTest::stripLooksLikeALink()
{
    const QLabel* strip = form->StaticText1;
    QVERIFY(strip->font().bold());
    QVERIFY(strip->font().underline());
    // Plain blue is what the strip has under the palette the tests start with;
    // stripStaysReadableInEveryTheme covers other backgrounds.
    QCOMPARE(strip->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(strip->cursor().shape(), Qt::PointingHandCursor);
    // alignment() also carries the vertical flags, which are masked off so that only the
    // horizontal one is compared.
    QCOMPARE(strip->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Agrees with the -1 in the table of expected controls: a click reaches the strip, Tab does
    // not.
    QCOMPARE(strip->focusPolicy(), Qt::NoFocus);
}

void FormTest::reportRowsAreSixteenPixelsHigh()
{
    clickSearch();
    // Row 0 is blank and row 1 holds a heading, so the height is checked for a row without text as
    // well as for rows with it.
    for (const int row : {0, 1, 2, 10})
        QCOMPARE(form->possiblepairs->visualItemRect(form->possiblepairs->item(row)).height(),
            koravel::expected::ListRowHeight);
}

void FormTest::resizingMovesOnlyTheStrip_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("larger") << QSize(1200, 800);
    // Smaller than the designed 847 by 520 both ways, the one row here for which a scroll bar has
    // to appear.
    QTest::newRow("narrower and shorter") << QSize(500, 300);
    QTest::newRow("very large") << QSize(5000, 4000);
    // Every row starts from a new form that already has this size, so this one checks that a
    // resize to the same size moves nothing.
    QTest::newRow("back to the designed size") << QSize(847, 520);
}

void FormTest::resizingMovesOnlyTheStrip()
{
    QFETCH(QSize, size);
    // Taken before the resize and used as the expectation after it, which holds only while the
    // view stays scrolled to its top left corner.
    QMap<QString, QRect> expected = geometries();
    form->resize(size);
    // A window system may carry out a resize later than the call, so the size is waited for before
    // the layout is read.
    QVERIFY(QTest::qWaitFor([&] { return form->size() == size; }));
    QCOMPARE(form->size(), size);
    // For 500 by 300 this is a strip at 0, 280 that is 500 wide and 20 high.
    expected["StaticText1"] = QRect(0, size.height() - 20, size.width(), 20);
    QCOMPARE(geometries(), expected);
    // Both directions have to fit. One that does not is enough to ask for a scroll bar, and at a
    // size that fits neither bar may show.
    const bool fits
        = size.width() >= koravel::expected::ClientWidth && size.height() >= koravel::expected::ClientHeight;
    // The scroll bars follow the view's size once events have run.
    QVERIFY(QTest::qWaitFor([&] {
        // Looked up on each try, as the lambda runs repeatedly until the bars agree with the size
        // or the wait runs out.
        const QScrollArea* view = controlsView();
        return (view->horizontalScrollBar()->isVisible() || view->verticalScrollBar()->isVisible()) == !fits;
    }));
}

// Where the client is smaller than the form, the controls scroll above the strip, which keeps
// to the bottom at the full width: each control can be scrolled into sight, by its scroll bars or
// by the focus.
void FormTest::aSmallClientScrollsToEveryControl()
{
    // Leaves the view 520 by 300, too small for the controls both across and down, so both scroll
    // bars are needed.
    const QSize size(520, 320);
    form->resize(size);
    QVERIFY(QTest::qWaitFor([&] { return form->size() == size; }));
    QScrollArea* view = controlsView();
    QCOMPARE(placeInClient(view), QRect(0, 0, size.width(), size.height() - koravel::expected::StripHeight));
    QCOMPARE(placeInClient(form->StaticText1), QRect(0, 300, 520, 20));
    // The bars take their room from the viewport, so they have to be there before the visible area
    // is measured below.
    QVERIFY(QTest::qWaitFor(
        [&] { return view->horizontalScrollBar()->isVisible() && view->verticalScrollBar()->isVisible(); }));
    // The viewport and not the view, whose own rectangle would count the area under the scroll
    // bars as visible.
    const QRect seen = QRect(view->viewport()->mapTo(form.get(), QPoint(0, 0)), view->viewport()->size());
    // Wholly in sight where it fits, else filling the view; an editor brings its text cursor
    // into sight, a few pixels inside its edge, and a list too tall its middle.
    const auto inSight = [&](const QRect& place) {
        // In each direction nine tenths of the smaller of control and viewport has to show. With a
        // viewport of 500 by 280, the list of 297 by 385 needs 267 by 252 pixels in sight.
        // Rectangles that do not meet give an empty intersection, which fails.
        const QRect shown = seen.intersected(place);
        return shown.width() >= std::min(place.width(), seen.width()) * 9 / 10
            && shown.height() >= std::min(place.height(), seen.height()) * 9 / 10;
    };
    for (const auto& expected : koravel::expected::Controls) {
        // The strip stands outside the view, which can scroll only to what it contains.
        if (QLatin1String(expected.name) == QLatin1String("StaticText1"))
            continue;
        QWidget* shown = control(expected.name);
        // Margins of zero replace the default of 50 pixels, so the view scrolls no further than
        // the control needs. Its place is read again afterwards, since scrolling changes it.
        view->ensureWidgetVisible(shown, 0, 0);
        QVERIFY2(inSight(placeInClient(shown)), expected.name);
    }
    // Back to the start, where the list is out of sight: it begins at 528, beyond a client 520
    // wide. Only the move of the focus can then bring it in.
    view->horizontalScrollBar()->setValue(0);
    view->verticalScrollBar()->setValue(0);
    form->activateWindow();
    // Keyboard focus counts only in the active window; before that, focusWidget() cannot be relied
    // on.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->SolveBtn->setFocus();
    // A real Tab key, because QScrollArea scrolls to the newly focused widget when Tab moves the
    // focus, which a bare setFocus() does not make it do.
    QTest::keyClick(form->SolveBtn, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->possiblepairs);
    QVERIFY2(inSight(placeInClient(form->possiblepairs)), "the focus brings the list into sight");
}

// At the smallest size the view shows the top of the list only: arrowing down the report, the
// current row stays in sight.
void FormTest::theViewFollowsTheListsCurrentRow()
{
    clickSearch();
    // Asks for less than the window allows; Qt holds the size at the minimum, which is why the
    // wait compares with minimumSize().
    form->resize(40, 30);
    QVERIFY(QTest::qWaitFor([&] { return form->size() == form->minimumSize(); }));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->possiblepairs->setFocus();
    form->possiblepairs->setCurrentRow(0);
    QScrollArea* view = controlsView();
    // Thirty rows of 16 pixels are 480, more than the list's height of 385, so the list has to
    // scroll its rows as well as the view scroll the list. With 100 rows in the report the end is
    // not reached, so each key moves the current row.
    for (int down = 1; down <= 30; ++down) {
        QTest::keyClick(form->possiblepairs, Qt::Key_Down);
        const QRect seen(view->viewport()->mapTo(form.get(), QPoint(0, 0)), view->viewport()->size());
        // Two scrollings lie between a row and the window. visualItemRect gives the place within
        // the list's viewport, its own scrolling included, and mapTo adds the list's place in the
        // scrolled view.
        const auto rowInSight = [&] {
            const QRect row = form->possiblepairs->visualItemRect(form->possiblepairs->currentItem());
            const QPoint start = form->possiblepairs->viewport()->mapTo(form.get(), row.topLeft());
            // Only a strip one pixel wide at the row's left end has to be in sight, over the row's
            // full height, because at this size the view is narrower than a row.
            return seen.contains(QRect(start.x(), start.y(), 1, row.height()));
        };
        const QString what = QStringLiteral("row %1 in sight").arg(form->possiblepairs->currentRow());
        QVERIFY2(QTest::qWaitFor(rowInSight), qPrintable(what));
    }
}

void FormTest::theSmallestSizeKeepsTheStripAndTheFirstRow()
{
    form->resize(40, 30);
    QVERIFY(QTest::qWaitFor([&] { return form->size() == form->minimumSize(); }));
    const QRect strip = placeInClient(form->StaticText1);
    // QRect::bottom() is the last pixel row inside the rectangle, hence the height less one.
    QCOMPARE(strip.bottom(), form->height() - 1);
    // sizeHint() is the room the label wants for its whole text, so a narrower strip would cut it.
    QVERIFY2(form->StaticText1->sizeHint().width() <= strip.width(), "the strip's text is whole");
    QScrollArea* view = controlsView();
    const QRect button = placeInClient(form->SolveBtn);
    // The first y below the viewport. The button's last pixel row is 16 + 25 - 1 = 40, so this has
    // to be at least 41.
    const int seenBottom = view->viewport()->mapTo(form.get(), QPoint(0, view->viewport()->height())).y();
    QVERIFY2(button.bottom() < seenBottom, "the form's first row, with Search, is in sight");
    // The view ends exactly where the strip begins, without a gap or an overlap.
    QCOMPARE(view->geometry().bottom() + 1, strip.top());
}

void FormTest::tabVisitsTheControlsInOrder()
{
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->Memo1->setFocus();
    const QString puzzle = form->Memo1->toPlainText();
    // Starts after the memo, where the focus is put first, and ends with it, so the wrap from the
    // last control back to the first is checked too.
    const QList<QWidget*> order = {form->SolveBtn, form->possiblepairs, form->Verbose, form->Memo1};
    for (QWidget* next : order) {
        // Sent to whichever widget has the focus, as a keyboard would, so each step relies on the
        // one before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QCOMPARE(form->Memo1->toPlainText(), puzzle);
}

void FormTest::stripClickOpensTheMakersPageOnly()
{
    BrowserStandIn browser;
    clickSearch();
    // Filled by a search first, so that the comparison after the click is with a real report and
    // not with an empty list.
    const QStringList report = reportLines();
    const QMap<QString, QRect> layout = geometries();

    // Near the left end of a strip 847 pixels wide with its text centred: the whole strip has to
    // answer a click, not just its words.
    QTest::mouseClick(form->StaticText1, Qt::LeftButton, {}, QPoint(5, 10));

    QCOMPARE(browser.urls, QList<QUrl>{BrowserStandIn::makersPage()});
    QCOMPARE(browser.urls.value(0).toEncoded(), QByteArray(koravel::MakerUrl));
    QCOMPARE(reportLines(), report);
    QCOMPARE(geometries(), layout);
    QVERIFY(form->isVisible());
}

void FormTest::doubleClickOnTheStripOpensThePageOnce()
{
    BrowserStandIn browser;
    // Through the window, as the platform hands a mouse's events to Qt: two presses and releases,
    // of which Qt makes a click, then a press, a double-click and a release.
    QWindow* window = form->windowHandle();
    // geometry() is relative to the parent. It serves as a place in the window because the strip
    // stands directly in the form.
    const QPoint onStrip = form->StaticText1->geometry().center();
    QTest::mouseDClick(window, Qt::LeftButton, {}, onStrip);
    QCOMPARE(browser.urls.size(), 1);
    // A click after the double-click interval is a click of its own.
    QTest::mouseClick(window, Qt::LeftButton, {}, onStrip, QApplication::doubleClickInterval() + 1);
    // Counting on to two shows that the strip still answers after a double-click and has not
    // merely stopped at its first opening.
    QCOMPARE(browser.urls.size(), 2);
}

void FormTest::keysOnTheFocusedButtonRunTheSearch_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers{};
    // The keypad's Enter comes with KeypadModifier set, so code that accepted the key only without
    // modifiers would miss it.
    QTest::newRow("Enter on the keypad") << Qt::Key_Enter << Qt::KeyboardModifiers{Qt::KeypadModifier};
    QTest::newRow("Space") << Qt::Key_Space << Qt::KeyboardModifiers{};
}

void FormTest::keysOnTheFocusedButtonRunTheSearch()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->SolveBtn->setFocus();
    // Sends a press and a release; a button acts on Space only at the release.
    QTest::keyClick(form->SolveBtn, key, modifiers);
    QCOMPARE(reportLines(), toQt(koravel::golden::withProgress()));
}

void FormTest::focusedReportShowsTheFocusWithRowsOrWithout_data()
{
    QTest::addColumn<bool>("searched");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("highlight");
    for (const bool searched : {false, true}) {
        const char* rows = searched ? "after a search" : "empty";
        // The three values are whether to search first, the list's background and the highlight
        // colour. With the loop this gives four rows: empty and filled, each light and dark.
        QTest::addRow("%s, light", rows) << searched << QColor(0xff, 0xff, 0xff) << QColor(0x30, 0x8c, 0xc6);
        QTest::addRow("%s, dark", rows) << searched << QColor(0x2a, 0x2a, 0x2a) << QColor(0x2a, 0x82, 0xda);
    }
}

// Tab from Search, after Return on it or not: the list is ringed on all four sides at 3:1
// against its background, and without the focus it is not, whatever its rows.
void FormTest::focusedReportShowsTheFocusWithRowsOrWithout()
{
    QFETCH(bool, searched);
    QFETCH(QColor, base);
    QFETCH(QColor, highlight);
    // Starts from the list's own palette, so only the two colours under test change.
    QPalette theme = form->possiblepairs->palette();
    theme.setColor(QPalette::Base, base);
    theme.setColor(QPalette::Highlight, highlight);
    form->possiblepairs->setPalette(theme);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->SolveBtn->setFocus();
    if (searched)
        QTest::keyClick(form->SolveBtn, Qt::Key_Return);
    QCOMPARE(form->possiblepairs->count(), searched ? 100 : 0);
    // The viewport leaves out the list's frame, so a difference between the two pictures comes
    // from what is drawn in the row area itself.
    const QImage unfocused = form->possiblepairs->viewport()->grab().toImage();
    QTest::keyClick(form->SolveBtn, Qt::Key_Tab);
    QVERIFY(form->possiblepairs->hasFocus());
    const QImage focused = form->possiblepairs->viewport()->grab().toImage();
    // Sizes come from the picture and not from the widget, as grab() gives device pixels, twice as
    // many at scale 2. In a picture 100 wide the columns run from 0 to 99, and 98 mirrors the 1
    // used on the left.
    const int right = focused.width() - 2;
    const int bottom = focused.height() - 2;
    for (const QPoint& side : {QPoint(1, focused.height() / 2), QPoint(right, focused.height() / 2),
             QPoint(focused.width() / 2, 1), QPoint(focused.width() / 2, bottom)}) {
        const QColor ring = focused.pixelColor(side);
        const double contrast = koravel::form::contrastRatio(
            {ring.red(), ring.green(), ring.blue()}, {base.red(), base.green(), base.blue()});
        QVERIFY2(contrast >= koravel::form::FocusContrast,
            qPrintable(QStringLiteral("at %1, %2: the ring at %3:1").arg(side.x()).arg(side.y()).arg(contrast)));
        // Without this a row's own colour at that pixel could pass for a ring.
        QVERIFY2(unfocused.pixelColor(side) != ring, "without the focus, no ring");
    }
}

void FormTest::focusedControlsShowTheFocusInEveryTheme_data()
{
    QTest::addColumn<QColor>("face");
    QTest::addColumn<QColor>("highlight");
    QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << QColor(0x30, 0x8c, 0xc6);
    QTest::newRow("dark") << QColor(0x35, 0x35, 0x35) << QColor(0x2a, 0x82, 0xda);
}

// Reached by Tab, each control is ringed at 3:1 against the face around it; without the focus,
// not.
void FormTest::focusedControlsShowTheFocusInEveryTheme()
{
    QFETCH(QColor, face);
    QFETCH(QColor, highlight);
    // Set on the form, from which the controls take the colours they do not set themselves.
    QPalette theme = form->palette();
    theme.setColor(QPalette::Window, face);
    theme.setColor(QPalette::Highlight, highlight);
    form->setPalette(theme);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The last control in the tab order, so the first Tab in the loop wraps round to the memo.
    form->Verbose->setFocus();
    QWidget* before = form->Verbose;
    for (QWidget* next : QList<QWidget*>{form->Memo1, form->SolveBtn, form->possiblepairs, form->Verbose}) {
        // Has to be taken before the Tab that brings the focus here.
        const QImage unfocused = next->grab().toImage();
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
        before = next;
        // The list is still stepped through, since the order goes on from it to the box; only the
        // look at its pixels is left to the other test.
        if (next == form->possiblepairs)
            continue;  // its own test
        const QImage focused = next->grab().toImage();
        // Halfway down the very first column, so the ring has to reach the control's left edge.
        const QColor ring = focused.pixelColor(0, focused.height() / 2);
        const double contrast = koravel::form::contrastRatio(
            {ring.red(), ring.green(), ring.blue()}, {face.red(), face.green(), face.blue()});
        QVERIFY2(contrast >= koravel::form::FocusContrast,
            qPrintable(QStringLiteral("%1: the ring at %2:1").arg(next->objectName()).arg(contrast)));
        QVERIFY2(unfocused.pixelColor(0, focused.height() / 2) != ring, qPrintable(next->objectName()));
    }
}

void FormTest::assistiveTechnologyFindsTheLinkAndTheWindow()
{
    // Qt keeps and owns these interfaces; the tests must not delete them.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    QVERIFY(window != nullptr);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QLatin1String(koravel::expected::Title));

    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(form->StaticText1);
    QVERIFY(strip != nullptr);
    QCOMPARE(strip->role(), QAccessible::Link);
    QCOMPARE(strip->text(QAccessible::Name), form->StaticText1->text());
    QAccessibleActionInterface* actions = strip->actionInterface();
    QVERIFY(actions != nullptr);
    // Press has to be the only action offered, so a screen reader has nothing else to choose from.
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    BrowserStandIn browser;
    // The strip is not in the tab order, so this action is how it is used without a mouse; it has
    // to open the same page as a click.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(browser.urls, QList<QUrl>{BrowserStandIn::makersPage()});
    QCOMPARE(form->StaticText1->focusPolicy(), Qt::NoFocus);

    for (QWidget* described : QList<QWidget*>{form->Memo1, form->possiblepairs})
        QVERIFY(!QAccessible::queryAccessibleInterface(described)->text(QAccessible::Description).isEmpty());
}

void FormTest::stripStaysReadableInEveryTheme_data()
{
    QTest::addColumn<QColor>("face");
    QTest::addColumn<bool>("designedBlue");
    // By the WCAG contrast formula pure blue reaches about 8.6:1 on white but only 2.4:1 on black,
    // which is why the light rows expect it kept and the dark ones expect another shade.
    QTest::newRow("the light face colour keeps clBlue") << QColor(0xef, 0xef, 0xef) << true;
    QTest::newRow("white keeps clBlue") << QColor(Qt::white) << true;
    QTest::newRow("a dark theme's face colour takes a lighter blue") << QColor(0x35, 0x35, 0x35) << false;
    QTest::newRow("black takes a lighter blue") << QColor(Qt::black) << false;
}

void FormTest::stripStaysReadableInEveryTheme()
{
    QFETCH(QColor, face);
    QFETCH(bool, designedBlue);
    QPalette theme = form->palette();
    theme.setColor(QPalette::Window, face);
    // The colour is read right after this with no wait between, so the strip has to adapt while
    // the palette change is being handled.
    form->setPalette(theme);

    const QColor text = form->StaticText1->palette().color(QPalette::WindowText);
    QCOMPARE(form->StaticText1->palette().color(form->StaticText1->backgroundRole()), face);
    QVERIFY2(
        koravel::form::contrastRatio({text.red(), text.green(), text.blue()}, {face.red(), face.green(), face.blue()})
            >= koravel::form::ReadableContrast,
        qPrintable(QStringLiteral("%1 on %2").arg(text.name(), face.name())));
    // 240 is the hue of blue in HSL. It rules out white or grey, which would be readable on a dark
    // face too but have no hue.
    QCOMPARE(text.hslHue(), 240);
    // Checked both ways: the designed blue has to stay where it is readable and must be gone where
    // it is not.
    QCOMPARE(text == QColor(Qt::blue), designedBlue);
}

void FormTest::ctrlCCopiesTheCurrentLine()
{
    clickSearch();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->possiblepairs->setFocus();
    form->possiblepairs->setCurrentRow(3);
    QTest::keyClick(form->possiblepairs, Qt::Key_C, Qt::ControlModifier);
    // The exact text of row 3, without a line break after it.
    QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(koravel::golden::withProgress()[3]));
}

void FormTest::contextMenuCopiesTheWholeReport_data()
{
    QTest::addColumn<bool>("showProgress");
    QTest::newRow("with progress: 100 lines") << true;
    QTest::newRow("without progress: 20 lines") << false;
}

void FormTest::contextMenuCopiesTheWholeReport()
{
    QFETCH(bool, showProgress);
    QCOMPARE(form->possiblepairs->findChild<QMenu*>(), nullptr);  // made only when asked for
    form->Verbose->setChecked(showProgress);
    clickSearch();
    // The offscreen platform cannot raise a popup or give it the keyboard, and says so.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    // Both warnings have to be announced, or the pattern set in init() would fail the test. Qt
    // Test also fails a test when an announced message does not come, so this ties the test to the
    // offscreen platform.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support grabbing the keyboard");
    QContextMenuEvent request(
        QContextMenuEvent::Mouse, QPoint(20, 20), form->possiblepairs->mapToGlobal(QPoint(20, 20)));
    // sendEvent returns once the event is handled and the menu is looked for at once, so the menu
    // has to be open by then without blocking the caller, as QMenu::exec() would.
    QApplication::sendEvent(form->possiblepairs->viewport(), &request);
    QMenu* menu = form->possiblepairs->findChild<QMenu*>();
    QVERIFY(menu != nullptr);
    QStringList names;
    for (const QAction* action : menu->actions())
        names.append(action->text());
    // The extra parentheses keep the macro from taking the comma between the two names as one
    // between its own arguments.
    QCOMPARE(names, (QStringList{QStringLiteral("Copy"), QStringLiteral("Copy all")}));
    menu->actions().at(1)->trigger();
    menu->hide();

    QString expected;
    // Every line ends in a line break, the last one too, so the clipboard has as many breaks as
    // the list has rows.
    for (const std::string& line : showProgress ? koravel::golden::withProgress() : koravel::golden::finalOnly())
        expected += QString::fromStdString(line) + QLatin1Char('\n');
    QCOMPARE(QApplication::clipboard()->text(), expected);
}

// Shift+F10 opens the list's menu and the memo's as the Menu key does, each at its first item
// that can be chosen ("Copy", the list's current row being a line).
void FormTest::shiftF10OpensTheMenusAtTheirFirstItem()
{
    clickSearch();
    form->possiblepairs->setCurrentRow(3);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The casts give both entries one type, which the braced list needs.
    for (QWidget* control : {static_cast<QWidget*>(form->possiblepairs), static_cast<QWidget*>(form->Memo1)}) {
        // The offscreen platform cannot raise a popup or give it the keyboard, and says so.
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
        // Announced inside the loop because each announcement covers one message, and every menu
        // opened brings its own.
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support grabbing the keyboard");
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
        if (control == form->possiblepairs)
            QCOMPARE(qobject_cast<QMenu*>(QApplication::activePopupWidget())->activeAction()->text(),
                QStringLiteral("Copy"));
        QMenu* menu = nullptr;
        // The popup may become visible only after further events, so it is fetched anew on each
        // try until it shows.
        QVERIFY(QTest::qWaitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr && menu->isVisible();
        }));
        const QList<QAction*> choices = menu->actions();
        // Disabled entries and separators are passed over, so the item expected here depends on
        // what the control can do at the moment.
        const auto first = std::find_if(choices.begin(), choices.end(),
            [](QAction* action) { return action->isEnabled() && !action->isSeparator(); });
        QVERIFY(first != choices.end());
        QCOMPARE(menu->activeAction(), *first);
        // Closed before the next round, where activePopupWidget() would otherwise still give this
        // menu.
        menu->close();
    }
}

// A blank row copied, or "Copy all" on an empty list, would empty the user's clipboard; "Copy all"
// on rows tells screen readers how many it copied.
void FormTest::nothingToCopyLeavesTheClipboardAlone()
{
    const auto* announcer = form->findChild<Announcer*>();
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(const_cast<Announcer*>(announcer));
    // A text that no report holds, so any copy made below would show.
    QApplication::clipboard()->setText(QStringLiteral("the user's own"));
    // Called by name at run time, so copyAll has to remain a slot or otherwise invokable. The list
    // is still empty here, as no search has run.
    QMetaObject::invokeMethod(form->possiblepairs, "copyAll");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("the user's own"));
    clickSearch();
    form->possiblepairs->setFocus();
    form->possiblepairs->setCurrentRow(0);  // the blank row before pass 1
    QCOMPARE(form->possiblepairs->currentItem()->text(), QString());
    QTest::keyClick(form->possiblepairs, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("the user's own"));
    QMetaObject::invokeMethod(form->possiblepairs, "copyAll");
    // One line break for each row of the report, the blank ones included.
    QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), 100);
    QCOMPARE(told->text(QAccessible::Name), QStringLiteral("Copied 100 lines."));
}

void FormTest::windowCarriesTheIcon()
{
    // Waited for, as the icon may arrive only after the window is shown.
    QVERIFY(QTest::qWaitFor([this] { return !form->windowIcon().isNull(); }));
    // An icon can exist and still give no picture, so one is drawn at 64 pixels.
    QVERIFY(!form->windowIcon().pixmap(64).isNull());
}

// What the notification that tells a search's result holds; how it is told (an announcement,
// or the notification showing itself) only a screen reader sees, as in the Orca test.
void FormTest::screenReadersHearTheResultOnceWithoutAFocusMove()
{
    const auto* announcer = form->findChild<Announcer*>();
    QVERIFY(announcer != nullptr);
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(const_cast<Announcer*>(announcer));
    QCOMPARE(told->role(), QAccessible::Notification);
    form->SolveBtn->setFocus();
    // The second round changes the count from 100 to 20, so a message left over from the first
    // would be noticed.
    for (const bool progress : {true, false}) {
        form->Verbose->setChecked(progress);
        QTest::keyClick(form->SolveBtn, Qt::Key_Space);
        const QString lines = progress ? QStringLiteral("100 lines") : QStringLiteral("20 lines");
        QCOMPARE(told->text(QAccessible::Name),
            QStringLiteral("The search report now holds %1. The hostess, 1, dances with 15.").arg(lines));
        QCOMPARE(QApplication::focusWidget(), form->SolveBtn);
    }
    // The form's own children and, added below, those of the widget inside the view, which
    // together are the places where an extra control would be drawn.
    QList<QWidget*> shown = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    shown += controlsView()->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* control : shown) {
        // The view is not in the table of expected controls, so it is allowed by name here; the
        // rest are matched by object name.
        const bool ofTheForm = control == controlsView()
            || std::any_of(std::begin(koravel::expected::Controls), std::end(koravel::expected::Controls),
                [control](const auto& expected) { return control->objectName() == QLatin1String(expected.name); });
        QVERIFY2(ofTheForm || !control->isVisible(), "nothing is drawn beyond the form's controls");
    }
}

void FormTest::screenReadersHearTheListWithItsLabel()
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->possiblepairs);
    // The label above the report is passed on as the list's description, so the explanation is
    // heard when the list is reached.
    QCOMPARE(list->text(QAccessible::Description), form->Label1->text());
    QAccessibleInterface* search = QAccessible::queryAccessibleInterface(form->SolveBtn);
    QVERIFY2(search->relations().isEmpty(), "Search relates to nothing");
}

void FormTest::screenReadersReadBlankRowsAndTheRealFontSize()
{
    clickSearch();
    QAccessibleTableInterface* rows = QAccessible::queryAccessibleInterface(form->possiblepairs)->tableInterface();
    QVERIFY(rows != nullptr);
    QCOMPARE(form->possiblepairs->item(0)->text(), QString());
    // The row's text is empty, but its accessible name is a word, so a screen reader has something
    // to say on it.
    QCOMPARE(rows->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("blank"));
    QCOMPARE(rows->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("Pass 1 looking for forced pairings"));

    QAccessibleTextInterface* memo = QAccessible::queryAccessibleInterface(form->Memo1)->textInterface();
    QVERIFY(memo != nullptr);
    int start = 0;
    int end = 0;
    // Asks for the attributes at the first character; start and end receive the range over which
    // they hold.
    const QString attributes = memo->attributes(0, &start, &end);
    // 13 pixels at 96 dots per inch are 13 * 72 / 96 = 9.75 points, given as 10.
    QVERIFY2(attributes.contains(QLatin1String("font-size:10pt")), qPrintable(attributes));
}

// On any screen at any scale, the frame's title bar and left edge are on the screen, and all of
// it where it fits.
namespace {

// The size in device pixels of the offscreen platform's first screen, from the file it reads.
QSize screenInDevicePixels()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // Takes all that follows "configfile=", so "offscreen:configfile=screen.json" gives
    // "screen.json". Without that part the name is empty, the file does not open and the size
    // returned is empty.
    QFile description(platform.section(QStringLiteral("configfile="), 1));
    if (!description.open(QIODevice::ReadOnly))
        return {};
    // Missing keys do not raise an error here: they read as 0, which also makes the size empty.
    const QJsonObject screen = QJsonDocument::fromJson(description.readAll())[QLatin1String("screens")][0].toObject();
    return {screen[QLatin1String("width")].toInt(), screen[QLatin1String("height")].toInt()};
}

}  // namespace

// At a fractional scale Qt rounds the screen's logical size, which can then hold a device pixel
// more than the screen, so the frame is checked in device pixels too.
void FormTest::staysWhollyOnScreen()
{
    const QRect available = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    const QString where
        = QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    const QString screen = QStringLiteral("%1x%2").arg(available.width()).arg(available.height());
    QVERIFY2(available.contains(frame), qPrintable(where + QStringLiteral(" on ") + screen));
    const qreal ratio = form->devicePixelRatioF();
    // On a screen 1366 pixels wide at scale 1.5 the logical width is 910.67, rounded to 911. A
    // frame ending at 911 passes the check above, yet ends at 1366.5, rounded to 1367, one pixel
    // off the screen.
    const QSize farCorner(qRound((frame.x() + frame.width()) * ratio), qRound((frame.y() + frame.height()) * ratio));
    const QSize screenPixels = screenInDevicePixels();
    // Reports an unreadable screen description as such, before the comparison with a size of zero
    // could blame the frame.
    QVERIFY(!screenPixels.isEmpty());
    QVERIFY2(farCorner.width() <= screenPixels.width() && farCorner.height() <= screenPixels.height(),
        qPrintable(QStringLiteral("ends at %1,%2 device pixels").arg(farCorner.width()).arg(farCorner.height())));
}

// Makes the QApplication that the widgets need and runs the tests. The moc file is included after
// it because the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(FormTest)
#include "form_test.moc"
