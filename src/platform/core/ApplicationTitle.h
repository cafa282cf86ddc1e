#pragma once

#include <QString>

namespace ledgora::core {

/// The application title: the executable's file name without its folder ("/" and, on Windows,
/// "\\"), cut at its first full stop, every character after the first lower-cased.
QString titleFromExecutablePath(const QString& path);
/// The title of the running executable, derived once; the login asks for the application's
/// rights under it and every message box shows it as its caption.
QString applicationTitle();
void setApplicationTitle(const QString& title);

}  // namespace ledgora::core
