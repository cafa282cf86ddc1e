/*
 * Keeps the remembered company and user name as a small in-memory table and stores it as a JSON
 * document in the roaming settings folder. loadFromFile parses into a temporary row list and swaps
 * it in only once every row has parsed. The setters go through currentRowForWriting, which refuses
 * while the table is closed and adds the first row when there is none. The getters read only the
 * first row.
 */
#include "login/RememberedLogin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <nlohmann/json.hpp>

#include "platform/core/Failure.h"

namespace ledgora::login {

namespace {

using Json = nlohmann::ordered_json;

const char* const kFileName = "KivBrelan.json";
// The tag a file must carry in its "format" member before loadFromFile accepts it, and the tag
// saveToFile writes.
const char* const kFormat = "KivBrelan";
const char* const kColumns[] = {"company", "username"};
// Written into each column description only; loadFromFile reads no descriptions and checks no
// lengths against it.
constexpr int kColumnSize = 200;

QString roamingSettingsFolder() {
#ifdef Q_OS_WIN
    // An unset or empty APPDATA falls back to the Roaming folder under the home directory.
    const QString appData = qEnvironmentVariable("APPDATA");
    return appData.isEmpty() ? QDir::homePath() + QStringLiteral("/AppData/Roaming")
                             : QDir::fromNativeSeparators(appData);
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
}

Json columnValue(const std::optional<QString>& value) {
    // An absent value is written as null, which readColumn reads back as absent, so a round trip
    // keeps empty text apart from nothing.
    return value ? Json(value->toStdString()) : Json(nullptr);
}

// A missing or null member is a column that holds nothing.
std::optional<QString> readColumn(const Json& row, const char* name) {
    const auto it = row.find(name);
    if (it == row.end() || it->is_null()) return std::nullopt;
    // A number or any other non-text value ends in loadFromFile's catch and is reported as an
    // invalid file.
    if (!it->is_string()) throw std::runtime_error("column is not text");
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

QString RememberedLogin::filePath() {
    return roamingSettingsFolder() + QLatin1Char('/') + QLatin1String(kFileName);
}

void RememberedLogin::open() { m_open = true; }

void RememberedLogin::close() {
    m_open = false;
    m_rows.clear();
}

void RememberedLogin::loadFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::Failure(
            QStringLiteral("Cannot read the file %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();

    std::vector<Row> rows;
    try {
        const Json document = Json::parse(bytes.constBegin(), bytes.constEnd());
        // value() gives the empty default when "format" is missing; a format member that is not
        // text makes value() throw, which also ends as a Failure.
        if (!document.is_object() || document.value("format", std::string()) != kFormat)
            throw std::runtime_error("not a remembered-login file");
        // A missing "rows" member makes at() throw, and that is reported like any other parse
        // error.
        for (const Json& row : document.at("rows")) {
            if (!row.is_object()) throw std::runtime_error("row is not an object");
            rows.push_back({readColumn(row, "company"), readColumn(row, "username")});
        }
    } catch (const std::exception& e) {
        throw core::Failure(QStringLiteral("The file %1 is not a valid remembered-login file: %2")
                                .arg(path, QString::fromUtf8(e.what())));
    }
    // Reached only after every row parsed, so any failure above leaves the old rows and open state
    // untouched.
    m_rows = std::move(rows);
    m_open = true;
}

void RememberedLogin::saveToFile(const QString& path) const {
    Json columns = Json::array();
    for (const char* name : kColumns)
        columns.push_back({{"name", name}, {"type", "text"}, {"size", kColumnSize}});
    Json rows = Json::array();
    for (const Row& row : m_rows)
        rows.push_back(
            {{"company", columnValue(row.company)}, {"username", columnValue(row.username)}});
    const Json document = {{"format", kFormat}, {"columns", columns}, {"rows", rows}};
    const std::string text = document.dump(2) + "\n";

    // A fresh account may not have its settings folder yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written aside and renamed over the old file, so a failed save never leaves half a file.
    QSaveFile file(path);
    // A failed open, a short write or a failed commit all report the same Failure; an uncommitted
    // QSaveFile discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit())
        throw core::Failure(
            QStringLiteral("Cannot write the file %1: %2").arg(path, file.errorString()));
}

QString RememberedLogin::company() const {
    // Only the first row is read; further rows from a file are kept and saved but never returned.
    return m_rows.empty() ? QString() : m_rows.front().company.value_or(QString());
}

QString RememberedLogin::username() const {
    return m_rows.empty() ? QString() : m_rows.front().username.value_or(QString());
}

// Null while closed, so the setters then do nothing; otherwise the first row, created empty when
// the table has none.
RememberedLogin::Row* RememberedLogin::currentRowForWriting() {
    if (!m_open) return nullptr;
    if (m_rows.empty()) m_rows.emplace_back();
    return &m_rows.front();
}

void RememberedLogin::setCompany(const QString& company) {
    if (Row* row = currentRowForWriting()) row->company = company;
}

void RememberedLogin::setUsername(const QString& username) {
    if (Row* row = currentRowForWriting()) row->username = username;
}

}  // namespace ledgora::login
