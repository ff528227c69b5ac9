// Program entry: the application object, the one window, the message loop.
#include "U_Koravel.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::vector<HeldMessage> heldMessages;

// Without a display Qt aborts after three lines of plugin noise; say it in one line instead.
// Anything else Qt says while its platform starts is held and passed on once it has started.
void holdUntilPlatformStarts(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fputs("koravel: no display found, cannot open the window\n", stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    heldMessages.push_back({type, context.category, text});
}

void passOnHeldMessages(QtMessageHandler handler)
{
    for (const HeldMessage& message : heldMessages)
        handler(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()), message.text);
    heldMessages.clear();
}

}  // namespace

int main(int argc, char* argv[])
{
    const QtMessageHandler defaultHandler = qInstallMessageHandler(holdUntilPlatformStarts);
    QApplication app(argc, argv);
    qInstallMessageHandler(defaultHandler);
    passOnHeldMessages(defaultHandler);
    // The memo lays out its text in the application's font before it takes the form's; with the
    // form's font as the application's, no other font is ever loaded, which saves start-up time.
    QApplication::setFont(TForm1::formFont());
    QApplication::setDesktopFileName(QStringLiteral(KORAVEL_APP_ID));

    TForm1 form;
    Form1 = &form;
    form.show();
    return QApplication::exec();
}
