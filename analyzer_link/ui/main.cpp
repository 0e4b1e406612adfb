// hemalink: the analyzer link program beside the main program.
#include "HemalinkStart.h"

#include "core/LoginState.h"
#include "core/ui/Seams.h"

#include <QApplication>
#include <QWidget>

// Starts Qt before startHemalink, whose messages need it, then runs the event loop. Without a
// window the program ends with 0, its reason already shown.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("hemalink"));
    orvane::setProgramTitle(QStringLiteral("hemalink"));
    QWidget *window = orvane::hemalink::startHemalink(orvane::programFolder());
    if (!window)
        return 0;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return app.exec();
}
