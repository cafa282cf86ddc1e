/*
 * Derives from a chosen path its lower-cased extension, which decides whether the upload accepts
 * it, and its bare file name.
 */
#include "collections/ReportFileName.h"

namespace ledgora::collections {

QString reportFileExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0) return {};
    for (qsizetype i = dot + 1; i < path.size(); ++i) {
        // For "C:\data.v1\report" the last dot lies in a folder name, so a "\" follows it and the
        // extension is empty.
        if (path[i] == u'\\' || path[i] == u':') return {};
    }
    QString extension = path.mid(dot);
    for (QChar& c : extension) {
        // "Report.CSV" gives ".csv" and is accepted.
        if (c >= u'A' && c <= u'Z') c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    }
    return extension;
}

bool isReportFileName(const QString& path) { return reportFileExtension(path) == u".csv"; }

QString reportFileName(const QString& path) {
    qsizetype cut = -1;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (path[i] == u'\\' || path[i] == u'/' || path[i] == u':') {
            cut = i;
            break;
        }
    }
    // With no separator cut stays -1, so the whole path is returned.
    return path.mid(cut + 1);
}

}  // namespace ledgora::collections
