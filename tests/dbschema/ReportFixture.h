#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PgSession.h"
#include "support/TestEnv.h"

namespace ledgora::test {

/// One collection as the upload sends it: every member a text.
struct ReportRow {
    std::string id;
    std::string dataPlatii;
    std::string procesat;
    std::string moneda = "RON";
};

/// The JSON report document of `rows`, as the upload writes it.
inline std::string reportDocument(const std::vector<ReportRow>& rows,
                                  const std::string& fileName = "incasari.csv") {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const ReportRow& row : rows) {
        array.push_back({{"id", row.id},
                         {"dataPlatii", row.dataPlatii},
                         {"procesat", row.procesat},
                         {"moneda", row.moneda},
                         {"numeFisier", fileName}});
    }
    return array.dump();
}

/// A session on the company database with digests, where the procedures are tested.
class CompanyDatabase {
public:
    CompanyDatabase() : session(kCompanyShaDatabase.toStdString()) {}

    void logReport(const std::string& document) {
        session.exec("SELECT * FROM o_kasvira_c_log_ins($1)", {document});
    }
    std::string logReportError(const std::string& document) {
        return session.error("SELECT * FROM o_kasvira_c_log_ins($1)", {document});
    }
    void import(const std::string& id, const std::string& emitent = "ana") {
        session.exec("SELECT * FROM o_kasvira_c_ins_kiv($1, $2)", {emitent, id});
    }
    /// Logs one collection directly, bypassing the report.
    void logRow(const std::string& id, const std::string& date, double amount,
                const std::string& currency) {
        session.exec(
            "INSERT INTO log_kasvira_c (id, data_platii, procesat, moneda, nume_fisier) "
            "VALUES ($1, $2::date, $3::double precision, $4, 'test.csv')",
            {id, date, std::to_string(amount), currency});
    }
    /// The log row of `id`: data_platii, procesat, moneda, nume_fisier, err_ins_kiv,
    /// data_doc_kiv, tip_doc_kiv, nr_doc_kiv; no rows when it is not logged.
    PgRows logged(const std::string& id) {
        return session.exec(
            "SELECT data_platii::text, procesat::text, moneda, nume_fisier, err_ins_kiv, "
            "data_doc_kiv::text, tip_doc_kiv, nr_doc_kiv FROM log_kasvira_c WHERE id = $1",
            {id});
    }
    int documentCount(const std::string& id) {
        return std::stoi(*session.value("SELECT count(*) FROM doc WHERE id_kasvira_c = $1", {id}));
    }

    PgSession session;
};

}  // namespace ledgora::test
