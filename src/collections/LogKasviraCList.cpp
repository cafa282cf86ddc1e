/*
 * Holds the collections list's query and fields; the query left-joins each log row to the document
 * with the same date, type and number, turning the match into a boolean.
 */
#include "collections/LogKasviraCList.h"

using ledgora::db::FieldDef;
using ledgora::db::FieldKind;

const QString& logKasviraCListSql() {
    // A key with a part left null joins no document, so such a row reads as not in the ERP.
    static const QString sql = QStringLiteral(
        "select log_kasvira_c.*,\n"
        "       case when doc.data_doc is null \n"
        "            then false \n"
        "            else true \n"
        "       end as este_in_kiv\n"
        "from log_kasvira_c\n"
        "left outer join doc on log_kasvira_c.data_doc_kiv = doc.data_doc\n"
        "                   and log_kasvira_c.tip_doc_kiv  = doc.tip_doc\n"
        "                   and log_kasvira_c.nr_doc_kiv   = doc.nr_doc\n"
        "\n"
        "where data_platii >= :pDataIncep\n"
        ";");
    // Built on the first call; every later call returns the same object, so callers may keep the
    // reference.
    return sql;
}

// The string lengths 7 and 15 bound the document type and number that name the ERP document.
std::vector<FieldDef> logKasviraCListFields() {
    return {
        {QStringLiteral("id"), FieldKind::Memo},
        {QStringLiteral("data_platii"), FieldKind::Date},
        {QStringLiteral("procesat"), FieldKind::Float},
        {QStringLiteral("moneda"), FieldKind::Memo},
        {QStringLiteral("nume_fisier"), FieldKind::Memo},
        {QStringLiteral("err_ins_kiv"), FieldKind::Memo},
        {QStringLiteral("data_doc_kiv"), FieldKind::Date},
        {QStringLiteral("tip_doc_kiv"), FieldKind::String, 7},
        {QStringLiteral("nr_doc_kiv"), FieldKind::String, 15},
        {QStringLiteral("este_in_kiv"), FieldKind::Boolean, 0, false, true},
    };
}
