// orvane-setup: lays out a fresh installation with its first administrator.
#include "core/Installation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads one line of standard input, without its line ending. On a terminal it prompts on stderr,
// which keeps stdout for the result, and hides the typing; from a pipe it just reads. Each call
// has its own QTextStream, which may read ahead, so piped input should be read by one call only.
QString readPassword(const char *prompt, bool terminal)
{
    termios saved{};
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        // `saved` stays untouched for the way back. Only ECHO is cleared in the copy, so the
        // terminal still hands over whole lines and backspace works.
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (terminal) {
        // A return added between switching the echo off and this line would leave the user's shell
        // without echo.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The Enter that ended the line was not echoed, so the cursor is still behind the prompt.
        std::fputs("\n", stderr);
    }
    return line;
}

} // namespace

// Nothing is laid out until the arguments are complete and the password is read;
// layOutInstallation then does all the work from one request. The exit code is 2 for a wrong call,
// 1 when the passwords differ or the layout fails, and 0 when it is done.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-setup"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lays out a new Orvane installation in DIR. The "
                                                    "administrator's password is read from standard input."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("the program folder to lay out"));
    QCommandLineOption admin(QStringLiteral("admin"), QStringLiteral("name of the first administrator"),
                             QStringLiteral("NAME"));
    QCommandLineOption company(QStringLiteral("company"), QStringLiteral("name of the first company"),
                               QStringLiteral("NAME"), QStringLiteral("My Laboratory"));
    QCommandLineOption files(QStringLiteral("files"), QStringLiteral("the shipped files to copy (install/)"),
                             QStringLiteral("DIR"));
    parser.addOptions({admin, company, files});
    parser.process(app);
    // --admin is an option to the parser but required here, because it has no default, unlike
    // --company.
    if (parser.positionalArguments().size() != 1 || !parser.isSet(admin)) {
        std::fputs("usage: orvane-setup DIR --admin NAME [--company NAME]\n", stderr);
        return 2;
    }

    const bool terminal = isatty(STDIN_FILENO);
    const QString password = readPassword("Password for the administrator: ", terminal);
    // The second entry guards against a typing slip nobody could see. With piped input the left
    // side is false, so one line is enough and no second one is read.
    if (terminal && readPassword("Once more: ", terminal) != password) {
        std::fputs("The two passwords differ; nothing was laid out.\n", stderr);
        return 1;
    }
    orvane::InstallationRequest request;
    request.folder = parser.positionalArguments().first();
    request.adminName = parser.value(admin);
    request.adminPassword = password;
    request.companyName = parser.value(company);
    // --files has no default value in the parser, so isSet decides between the given folder and
    // the built-in one.
    request.shippedFiles = parser.isSet(files) ? parser.value(files) : orvane::defaultShippedFiles();
    const orvane::Result<> outcome = orvane::layOutInstallation(request);
    if (!outcome) {
        std::fprintf(stderr, "orvane-setup: %s\n", qPrintable(outcome.message()));
        return 1;
    }
    std::printf("Installation laid out in %s\n", qPrintable(request.folder));
    return 0;
}
