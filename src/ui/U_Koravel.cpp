// The window's settings that a form description cannot hold, and its two click handlers.
#include "U_Koravel.h"

#include "list_widget_report.h"
#include "maker_url.h"
#include "pairing_search.h"
#include "window_placement.h"

#include <QDesktopServices>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QUrl>

TForm1* Form1 = nullptr;

namespace {

constexpr int FontPixelSize = 13;
constexpr int ListItemHeight = 16;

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

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setFont(formFont());
    setupUi(this);
    possiblepairs->setItemDelegate(new FixedRowHeight(ListItemHeight, possiblepairs));
    connect(SolveBtn, &QPushButton::clicked, this, &TForm1::SolveBtnClick);
    connect(StaticText1, &LinkStrip::clicked, this, &TForm1::StaticText1Click);
    centreOnScreen();
}

QFont TForm1::formFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(FontPixelSize);
    return font;
}

void TForm1::SolveBtnClick()
{
    ListWidgetReport report(*possiblepairs);
    koravel::SearchPairings(report, Verbose->isChecked());
}

void TForm1::StaticText1Click()
{
    // A missing browser is no reason to disturb the user: the result is ignored on purpose.
    QDesktopServices::openUrl(QUrl::fromEncoded(koravel::MakerUrl));
}

// The strip keeps to the bottom edge at full width; every other control keeps its place.
void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    StaticText1->setGeometry(0, height() - StaticText1->height(), width(), StaticText1->height());
}

void TForm1::centreOnScreen()
{
    move(centredTopLeft(screen()->availableGeometry(), size()));
}
