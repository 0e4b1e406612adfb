// The shared pieces of the fuzz entry points.
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace orvane::fuzz {

void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    (void)app;
}

QString scratchFolder()
{
    // Removed when the process ends normally; a crash leaves it in the system's temporary folder.
    static QTemporaryDir folder;
    return folder.path();
}

QString inputFile(const uint8_t *data, size_t size, const QString &fileName)
{
    const QString path = QDir(scratchFolder()).filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort(); // the machine, not the reader: stop rather than fuzz on nothing
    return path;
}

} // namespace orvane::fuzz
