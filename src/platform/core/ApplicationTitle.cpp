#include "platform/core/ApplicationTitle.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>

namespace ledgora::core {

namespace {

std::optional<QString>& titleOverride() {
    static std::optional<QString> title;
    return title;
}

}  // namespace

QString titleFromExecutablePath(const QString& path) {
    // The whole path counts: cutting a long one would make the title a piece of a folder name.
    qsizetype folderEnd = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    folderEnd = std::max(folderEnd, path.lastIndexOf(QLatin1Char('\\')));
#endif
    QString name = path.mid(folderEnd + 1);
    const qsizetype stop = name.indexOf(QLatin1Char('.'));
    if (stop >= 0) name.truncate(stop);
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString applicationTitle() {
    std::optional<QString>& title = titleOverride();
    // Derived once from the running executable; nothing changes it later but an explicit set.
    if (!title) title = titleFromExecutablePath(QCoreApplication::applicationFilePath());
    return *title;
}

void setApplicationTitle(const QString& title) { titleOverride() = title; }

}  // namespace ledgora::core
