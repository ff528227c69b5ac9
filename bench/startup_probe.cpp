// Starts like koravel does, prints "painted" and its private memory in KiB once the window is
// mapped and painted, and exits.
// For comparison, "floor" shows an empty top-level widget of the same size instead, and
// "label" the same widget with one line of text in Arial 13 px, which pays for the font database
// and a font face as well.
#include "ui/U_Koravel.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Anonymous pages: what this process holds alone, unlike the code and font files it maps.
long privateKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("RssAnon:"))
            return std::stol(line.substr(line.find_first_of("0123456789")));
    }
    return -1;
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Posted, so that it runs once the paint has been flushed to the window.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, [] {
                std::printf("painted %ld\n", privateKiB());
                std::fflush(stdout);
                std::_Exit(EXIT_SUCCESS);
            });
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "form";
    std::unique_ptr<QWidget> window;
    if (std::strcmp(mode, "form") != 0) {
        if (std::strcmp(mode, "label") == 0)
            QApplication::setFont(TForm1::formFont());
        window = std::make_unique<QWidget>();
        window->resize(847, 520);
        if (std::strcmp(mode, "label") == 0)
            new QLabel(QStringLiteral("Search"), window.get());
    } else {
        QApplication::setFont(TForm1::formFont());
        window = std::make_unique<TForm1>();
        Form1 = static_cast<TForm1*>(window.get());
    }
    FirstPaint firstPaint;
    window->installEventFilter(&firstPaint);
    window->show();
    return QApplication::exec();
}
