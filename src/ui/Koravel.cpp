// Program entry: the command line, the application object, the one window, the message loop.
#include "ui/U_Koravel.h"

#include "settings/build_settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int ExitNoWindow = 1;
constexpr int ExitUsage = 2;

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

std::vector<HeldMessage> heldMessages;

void say(const QString& line)
{
    std::fputs(qPrintable(QStringLiteral("koravel: ") + line + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

// Qt names a platform plugin it has not got; one it has but cannot start found no display.
QString whyThePlatformFailed()
{
    static const QRegularExpression missing(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    for (const HeldMessage& message : heldMessages) {
        const QRegularExpressionMatch match = missing.match(message.text);
        if (match.hasMatch()) {
            return QStringLiteral("no Qt platform plugin \"%1\" is installed, cannot open the window")
                .arg(match.captured(1));
        }
    }
    return QStringLiteral("no display found, cannot open the window");
}

// When the platform cannot start, Qt aborts after lines of plugin noise; say why in one line
// instead. Anything else Qt says while its platform starts is held and passed on once it has.
void holdUntilPlatformStarts(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        say(whyThePlatformFailed());
        std::_Exit(ExitNoWindow);
    }
    heldMessages.push_back({type, context.category, text});
}

void passOnHeldMessages(QtMessageHandler handler)
{
    for (const HeldMessage& message : heldMessages)
        handler(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()), message.text);
    heldMessages.clear();
}

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// --help and --version answer before any display is needed. Unknown options are judged only
// once QApplication has taken Qt's own (-platform, -style, ...) from the command line.
class CommandLine {
public:
    CommandLine()
    {
        parser_.setApplicationDescription(
            QStringLiteral("Solves the square-sum dance puzzle in a window.\n"
                           "Qt's own options, such as -platform or -style, are accepted too."));
        parser_.addOption(help_);
        parser_.addOption(version_);
    }

    // The exit status when the command line has been answered without a window.
    std::optional<int> answerWithoutWindow(const QStringList& arguments)
    {
        parser_.parse(arguments);
        if (parser_.isSet(help_)) {
            // Without an application object yet, the parser cannot know the program's name.
            std::fputs(
                qPrintable(parser_.helpText().replace(QLatin1String("<executable_name>"), QLatin1String("koravel"))),
                stdout);
            return EXIT_SUCCESS;
        }
        if (parser_.isSet(version_)) {
            std::fputs(qPrintable(QStringLiteral("koravel %1\n").arg(QCoreApplication::applicationVersion())), stdout);
            return EXIT_SUCCESS;
        }
        return std::nullopt;
    }

    std::optional<int> refuseWhatQtLeft(const QStringList& arguments)
    {
        if (parser_.parse(arguments) && parser_.positionalArguments().isEmpty())
            return std::nullopt;
        QString problem = parser_.errorText();
        if (problem.isEmpty())
            problem = QStringLiteral("Unexpected argument '%1'").arg(parser_.positionalArguments().value(0));
        if (problem.endsWith(QLatin1Char('.')))
            problem.chop(1);
        say(problem + QStringLiteral("; try 'koravel --help'"));
        return ExitUsage;
    }

private:
    QCommandLineParser parser_;
    const QCommandLineOption help_{
        {QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help.")};
    const QCommandLineOption version_{
        {QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Displays the version.")};
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("koravel"));
    QCoreApplication::setApplicationVersion(QLatin1String(koravel::ProjectVersion));
    CommandLine commandLine;
    if (const auto answered = commandLine.answerWithoutWindow(argumentsOf(argc, argv)))
        return *answered;

    const QtMessageHandler defaultHandler = qInstallMessageHandler(holdUntilPlatformStarts);
    QApplication app(argc, argv);
    qInstallMessageHandler(defaultHandler);
    passOnHeldMessages(defaultHandler);
    if (const auto refused = commandLine.refuseWhatQtLeft(QApplication::arguments()))
        return *refused;

    // The memo lays out its text in the application's font before it takes the form's; with the
    // form's font as the application's, no other font is ever loaded, which saves start-up time.
    QApplication::setFont(TForm1::formFont());
    QApplication::setDesktopFileName(QLatin1String(koravel::AppId));

    TForm1 form;
    Form1 = &form;
    form.show();
    return QApplication::exec();
}
