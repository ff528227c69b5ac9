// The window's settings that a form description cannot hold, and its two click handlers.
#include "ui/U_Koravel.h"

#include "form/form_description.h"
#include "form/midend.h"
#include "form/window_rules.h"
#include "settings/build_settings.h"
#include "ui/announcer.h"
#include "ui/focus_ring.h"
#include "ui/frame_extents.h"
#include "ui/list_widget_report.h"
#include "ui/menu_key.h"
#include "ui/report_list_box.h"

#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtMath>

#include <algorithm>

TForm1* Form1 = nullptr;

namespace {

// Gives every row of a list the same fixed height, whatever its font asks for.
class FixedRowHeight final : public QStyledItemDelegate {
public:
    FixedRowHeight(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

// The form reads as a frame named by its title, not as a nameless filler.
QAccessibleInterface* accessibleForm(const QString& className, QObject* object)
{
    if (className == QLatin1String("TForm1") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleForm);
        LinkStrip::installAccessibility();
        Announcer::installAccessibility();
        return true;
    }();
    Q_UNUSED(installed);
}

// Decoding the icon costs about a tenth of the start-up, and a theme lookup more: the window shows
// its first frame without waiting for either, then takes its built-in picture.
class IconAfterFirstFrame final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Posted, so that it runs once the frame has been flushed to the screen.
            QTimer::singleShot(0, watched, [window = static_cast<QWidget*>(watched)] {
                window->setWindowIcon(QIcon(QStringLiteral(":/koravel/icon.png")));
            });
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }
};

void setIconAfterFirstFrame(QWidget& window)
{
    window.installEventFilter(new IconAfterFirstFrame(&window));
}

// Screen readers read a font's size in points, and a font sized in pixels has none (-1): the
// same height in points draws the same pixels and reads as its size.
void sizeFontInPoints(QWidget& widget)
{
    QFont font = widget.font();
    font.setPointSizeF(font.pixelSize() * 72.0 / widget.logicalDpiY());
    widget.setFont(font);
}

// Qt warns on stderr when it finds no browser to hand an address to; the window ignores that
// failure, so it keeps quiet about it too.
class WarningsDropped {
public:
    WarningsDropped() { passedOn = qInstallMessageHandler(dropWarnings); }
    ~WarningsDropped() { qInstallMessageHandler(passedOn); }
    WarningsDropped(const WarningsDropped&) = delete;
    WarningsDropped& operator=(const WarningsDropped&) = delete;

private:
    static void dropWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type != QtWarningMsg && passedOn != nullptr)
            passedOn(type, context, text);
    }

    static inline QtMessageHandler passedOn = nullptr;
};

// The longest logical length that surely fits a screen's `logical` length: at a fractional
// scale Qt rounds the screen's length to whole logical pixels, which can hold a device pixel
// more than the screen.
int wholeLogicalPixelsIn(int logical, qreal ratio)
{
    const int fewestDevicePixels = qCeil((logical - 0.5) * ratio);
    int fitting = logical;
    while (qRound(fitting * ratio) > fewestDevicePixels)
        --fitting;
    return fitting;
}

QSize roomOn(const QScreen& screen)
{
    const QSize available = screen.availableGeometry().size();
    const qreal ratio = screen.devicePixelRatio();
    return {wholeLogicalPixelsIn(available.width(), ratio), wholeLogicalPixelsIn(available.height(), ratio)};
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    installAccessibility();
    setFont(formFont());
    setupUi(this);
    setIconAfterFirstFrame(*this);
    possiblepairs->setItemDelegate(new FixedRowHeight(koravel::form::ListRowHeight, possiblepairs));
    // Qt relates no label to an item view, so the list carries its label's words as its
    // description, which screen readers say when the list takes the focus.
    possiblepairs->setAccessibleDescription(Label1->text());
    sizeFontInPoints(*Memo1);
    placeControlsInScrollingView();
    setSmallestSize();
    announcer_ = new Announcer(this);
    connect(possiblepairs, &ReportListBox::copiedAll, announcer_, [this](int rows) {
        announcer_->announce(QString::fromStdString(koravel::form::copiedAnnouncement(static_cast<std::size_t>(rows))));
    });
    MenuKey::keepOn(*Memo1);
    MenuKey::keepOn(*possiblepairs);
    StaticText1->keepReadable();
    for (QWidget* control :
        {static_cast<QWidget*>(Memo1), static_cast<QWidget*>(SolveBtn), static_cast<QWidget*>(Verbose)})
        FocusRing::keepOn(*control);
    // Screen readers take a widget that receives a button's clicks for one that the button
    // controls; with the button itself as the receiver, Search controls nothing but the search.
    connect(SolveBtn, &QPushButton::clicked, SolveBtn, [this] { SolveBtnClick(); });
    connect(StaticText1, &LinkStrip::clicked, this, &TForm1::StaticText1Click);
    centreOnScreen();
}

QFont TForm1::formFont()
{
    QFont font{QLatin1String(koravel::form::FontFamily)};
    font.setPixelSize(koravel::form::FontPixelHeight);
    return font;
}

void TForm1::SolveBtnClick()
{
    ListWidgetReport rows(*possiblepairs);
    announcer_->announce(QString::fromStdString(koravel::form::searchClicked(Verbose->isChecked(), rows)));
}

void TForm1::StaticText1Click()
{
    // A missing browser is no reason to disturb the user: the result is ignored on purpose.
    const WarningsDropped quiet;
    QDesktopServices::openUrl(QUrl::fromEncoded(koravel::MakerUrl));
}

// The controls keep their places in a view of their own above the strip; at the form's size or
// larger the view shows them all, unmoved, and no scroll bar. A control that takes the focus is
// scrolled into sight.
void TForm1::placeControlsInScrollingView()
{
    const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("form"));
    form->resize(width(), height() - StaticText1->height());
    for (QWidget* control : controls) {
        if (control != StaticText1)
            control->setParent(form);
    }
    controlsView_ = new QScrollArea(this);
    controlsView_->setObjectName(QStringLiteral("controlsView"));
    controlsView_->setFrameShape(QFrame::NoFrame);
    controlsView_->setFocusPolicy(Qt::NoFocus);
    controlsView_->setWidget(form);
    controlsView_->lower();
    // Where the view shows only part of the list, it follows the list's current row, after the
    // list has scrolled to it, so that the focused row stays in sight.
    connect(
        possiblepairs, &QListWidget::currentRowChanged, controlsView_, [this] { keepCurrentRowInSight(); },
        Qt::QueuedConnection);
    // Moving the controls to another parent forgets their tab order.
    QWidget::setTabOrder(Memo1, SolveBtn);
    QWidget::setTabOrder(SolveBtn, possiblepairs);
    QWidget::setTabOrder(possiblepairs, Verbose);
}

void TForm1::keepCurrentRowInSight()
{
    const QListWidgetItem* current = possiblepairs->currentItem();
    if (current == nullptr)
        return;
    const QRect row = possiblepairs->visualItemRect(current);
    const QPoint centre = possiblepairs->viewport()->mapTo(controlsView_->widget(), row.center());
    controlsView_->ensureVisible(centre.x(), centre.y(), row.width() / 2, row.height());
}

void TForm1::setSmallestSize()
{
    int firstRowBottom = height();
    for (const QWidget* control : controlsView_->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        firstRowBottom = std::min(firstRowBottom, control->geometry().bottom() + 1);
    const auto smallest = koravel::form::smallestClient(StaticText1->sizeHint().width(), StaticText1->height(),
        firstRowBottom, style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    setMinimumSize(smallest.width, smallest.height);
}

// At a fractional scale Qt asks an X11 window manager to size the window in steps of two device
// pixels, which it counts from the smallest size: the form's own size can fall between two
// steps and lose a pixel to a scroll bar. Counted from the form's size, it falls on one. The
// window's own handle is made only as it is shown.
void TForm1::stepSizesFromTheForm()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        windowHandle()->setBaseSize(size());
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const koravel::form::Size client{width(), height()};
    const auto strip = koravel::form::stripPlace(client, StaticText1->height());
    StaticText1->setGeometry(strip.left, strip.top, strip.width, strip.height);
    const auto view = koravel::form::controlsView(client, StaticText1->height());
    controlsView_->setGeometry(view.left, view.top, view.width, view.height);
}

// As the window is shown, its size steps are counted from the form's size. Where the window
// system places the window itself and its frame is made only once the window is shown (a
// Wayland compositor, with the title bar Qt draws), the frame is known by the first paint: the
// window is then made no larger than the screen's available room less that frame, and the view
// scrolls.
bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::Show)
        stepSizesFromTheForm();
    if (event->type() == QEvent::Paint && !fittedToScreen_) {
        fittedToScreen_ = true;
        QMetaObject::invokeMethod(this, &TForm1::fitFrameToScreen, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

void TForm1::fitFrameToScreen()
{
    const QSize frame = frameGeometry().size() - size();
    const QSize fitted = size().boundedTo(roomOn(*screen()) - frame).expandedTo(minimumSize());
    if (fitted != size())
        resize(fitted);
}

// By its frame, when the window manager says beforehand what frame it will draw; the client
// area then goes inside that frame's place. Otherwise the client area is placed as the frame.
void TForm1::centreOnScreen()
{
    const QRect available = screen()->availableGeometry();
    const QMargins frame = frameExtentsBeforeShow(*this).value_or(QMargins());
    const QSize frameSize = size().grownBy(frame).boundedTo(roomOn(*screen()));
    const auto placed = koravel::form::frameInWorkArea(
        {available.x(), available.y(), available.width(), available.height()}, {frameSize.width(), frameSize.height()});
    setGeometry(QRect(placed.left, placed.top, placed.width, placed.height).marginsRemoved(frame));
}
