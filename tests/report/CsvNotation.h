#pragma once

// The character notation of the CSV tests: tokens separated by spaces, Q the double quote, S the
// comma, SP a space, TAB, CR, LF, NBSP (the no-break space); any other token stands for itself.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace ledgora::test {

inline QString fromNotation(const QString& notation) {
    QString text;
    for (const QString& token : notation.split(u' ', Qt::SkipEmptyParts)) {
        if (token == u"Q")
            text += u'"';
        else if (token == u"S")
            text += u',';
        else if (token == u"SP")
            text += u' ';
        else if (token == u"TAB")
            text += u'\t';
        else if (token == u"CR")
            text += u'\r';
        else if (token == u"LF")
            text += u'\n';
        else if (token == u"NBSP")
            text += QChar(0xA0);
        else
            text += token;
    }
    return text;
}

inline QString toNotation(QStringView text) {
    QStringList tokens;
    for (QChar c : text) {
        switch (c.unicode()) {
            case u'"':
                tokens << QStringLiteral("Q");
                break;
            case u',':
                tokens << QStringLiteral("S");
                break;
            case u' ':
                tokens << QStringLiteral("SP");
                break;
            case u'\t':
                tokens << QStringLiteral("TAB");
                break;
            case u'\r':
                tokens << QStringLiteral("CR");
                break;
            case u'\n':
                tokens << QStringLiteral("LF");
                break;
            case 0xA0:
                tokens << QStringLiteral("NBSP");
                break;
            default:
                tokens << QString(c);
        }
    }
    return tokens.join(u' ');
}

}  // namespace ledgora::test
