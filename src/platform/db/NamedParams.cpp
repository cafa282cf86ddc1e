/*
 * Rewrites a statement's :name parameters into PostgreSQL's positional $n form in one
 * left-to-right scan. Each helper finds where a construct that must pass through unchanged ends: a
 * quoted run, a nested block comment, or a dollar-quote tag. parseNamedParams copies that whole
 * span verbatim and then resumes the scan. Names are kept in a lower-cased list whose position
 * gives the $n number, so a name written twice in any case shares one placeholder.
 */
#include "platform/db/NamedParams.h"

namespace ledgora::db {

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

/// End (one past) of a quoted run that starts at `pos` with `quote`; a doubled quote stays inside,
/// and with `backslashEscapes` so does a quote after a backslash. An unclosed run ends the text.
qsizetype quotedEnd(const QString& sql, qsizetype pos, QChar quote, bool backslashEscapes) {
    const qsizetype n = sql.size();
    for (qsizetype i = pos + 1; i < n; ++i) {
        const QChar c = sql[i];
        if (backslashEscapes && c == u'\\') {
            // Skips the escaped character, so a backslash before a quote does not close the run.
            ++i;
        } else if (c == quote) {
            // A doubled quote, as in 'it''s', is one quote character inside the run, so both are
            // skipped together.
            if (i + 1 < n && sql[i + 1] == quote)
                ++i;
            else
                return i + 1;
        }
    }
    return n;
}

/// End of a /* */ comment starting at `pos`; comments nest.
qsizetype blockCommentEnd(const QString& sql, qsizetype pos) {
    const qsizetype n = sql.size();
    int depth = 0;
    for (qsizetype i = pos; i < n; ++i) {
        if (sql[i] == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            ++depth;
            ++i;
        } else if (sql[i] == u'*' && i + 1 < n && sql[i + 1] == u'/') {
            ++i;
            if (--depth == 0) return i + 1;
        }
    }
    return n;
}

/// The opening tag ($$ or $tag$) at `pos`, empty when `pos` starts no dollar quote.
QString dollarTag(const QString& sql, qsizetype pos) {
    qsizetype i = pos + 1;
    // For $tag$ the tag must start like an identifier and may hold letters, digits and
    // underscores. For $$ this block is skipped, because i already points at the second $.
    if (i < sql.size() && sql[i] != u'$') {
        if (!isIdentStart(sql[i])) return {};
        while (i < sql.size() && (sql[i].isLetterOrNumber() || sql[i] == u'_')) ++i;
        if (i >= sql.size() || sql[i] != u'$') return {};
    }
    if (i >= sql.size()) return {};
    return sql.mid(pos, i - pos + 1);
}

}  // namespace

NamedParams parseNamedParams(const QString& sql) {
    NamedParams out;
    out.sql.reserve(sql.size());
    QStringList folded;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto copyTo = [&](qsizetype end) {
        out.sql += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        // A $ directly after an identifier character belongs to that name, so it never opens a
        // dollar quote there.
        const bool afterIdent = i > 0 && isIdentChar(sql[i - 1]);
        if (c == u'\'') {
            // An E or e just before the quote makes an escape string, unless that letter ends a
            // longer identifier: E'a\'b' reads as one literal, but in typE'x' the E is ordinary.
            const bool escapes = i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e') &&
                                 !(i > 1 && isIdentChar(sql[i - 2]));
            copyTo(quotedEnd(sql, i, c, escapes));
        } else if (c == u'"') {
            copyTo(quotedEnd(sql, i, c, false));
        } else if (c == u'-' && next == u'-') {
            // The -- comment stops at the newline, which the next step copies as an ordinary
            // character.
            const qsizetype end = sql.indexOf(u'\n', i);
            copyTo(end < 0 ? n : end);
        } else if (c == u'/' && next == u'*') {
            copyTo(blockCommentEnd(sql, i));
        } else if (c == u'$' && !afterIdent && !dollarTag(sql, i).isEmpty()) {
            const QString tag = dollarTag(sql, i);
            // The search for the closing tag starts after the opening tag. When no closing tag
            // exists, the rest of the text counts as quoted.
            const qsizetype close = sql.indexOf(tag, i + tag.size());
            copyTo(close < 0 ? n : close + tag.size());
        } else if (c == u':' && next == u':') {
            // Copying :: whole keeps its second colon from starting a parameter, so x::text is
            // left as it is.
            copyTo(i + 2);
        } else if (c == u':' && isIdentStart(next)) {
            qsizetype end = i + 1;
            while (end < n && (sql[end].isLetterOrNumber() || sql[end] == u'_')) ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            // Example: "select :Id, :id, :name" becomes "select $1, $1, $2" with names [Id, name];
            // the first spelling of a name is the one kept.
            qsizetype index = folded.indexOf(name.toLower());
            if (index < 0) {
                folded.append(name.toLower());
                out.names.append(name);
                index = folded.size() - 1;
            }
            // Positional parameters are 1-based, hence index + 1.
            out.sql += u'$' + QString::number(index + 1);
            i = end;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

}  // namespace ledgora::db
