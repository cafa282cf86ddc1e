#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace ledgora::login {

/// The remembered-login table: the company and user name of the last press of "Login", kept in
/// "KivBrelan.json" directly in the user's roaming settings folder. It never holds the password.
///
/// It behaves as a small in-memory table: closed until opened, at most one row in practice (a
/// row is added only when there is none), changes to the current row kept until the next save.
class RememberedLogin {
public:
    /// "KivBrelan.json" in the roaming settings folder: %APPDATA% on Windows, else
    /// $XDG_CONFIG_HOME or ~/.config.
    static QString filePath();

    bool isOpen() const { return m_open; }
    /// Opens the table empty when it is closed; does nothing when it is open.
    void open();
    /// Closes the table, dropping everything not saved.
    void close();

    /// Replaces the table with the file's rows, the first current, and leaves it open. Throws
    /// ledgora::core::Failure when the file cannot be read or is not a remembered-login file; the
    /// table is then left as it was.
    void loadFromFile(const QString& path);
    /// Writes every row to the file, replacing it whole. Throws ledgora::core::Failure when it
    /// cannot be written.
    void saveToFile(const QString& path) const;

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    /// The current row's columns; empty when the table has no row or the column holds nothing.
    QString company() const;
    QString username() const;
    /// Writes a column of the current row, adding the row when the table has none. Ignored while
    /// the table is closed.
    void setCompany(const QString& company);
    void setUsername(const QString& username);

private:
    struct Row {
        std::optional<QString> company;
        std::optional<QString> username;
    };
    Row* currentRowForWriting();

    bool m_open = false;
    std::vector<Row> m_rows;  // the first row is the current one
};

}  // namespace ledgora::login
