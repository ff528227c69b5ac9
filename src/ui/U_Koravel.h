// The main window. A click on SolveBtn runs the pairing search with the items of possiblepairs
// as its report and Verbose as its show-progress flag; a click on the strip along the bottom
// edge opens the maker's web page. The controls come from U_Koravel.ui.
#pragma once

#include "ui_U_Koravel.h"

#include <QFont>
#include <QScrollArea>
#include <QWidget>

class Announcer;

class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // Arial, 13 pixels: the font of the form and of every control but the strip.
    static QFont formFont();

public slots:
    void SolveBtnClick();
    void StaticText1Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeControlsInScrollingView();
    void keepCurrentRowInSight();
    void setSmallestSize();
    void stepSizesFromTheForm();
    void centreOnScreen();
    void fitFrameToScreen();
    Announcer* announcer_ = nullptr;  // tells screen readers what a search found
    QScrollArea* controlsView_ = nullptr;  // every control but the strip
    bool fittedToScreen_ = false;  // its frame, once known, checked against the screen
};

// The one window, created at start-up.
extern TForm1* Form1;
