#pragma once

#include <QString>
#include <vector>

#include "platform/db/FieldDef.h"

/// The collections list: every logged collection paid on or after :pDataIncep, each with
/// `este_in_kiv`, whether the ERP holds the document that the row's key names. No ordering clause:
/// the rows come as the database returns them.
const QString& logKasviraCListSql();

/// The list's ten fields, in the order the grid shows them; `este_in_kiv` is computed, never
/// written back.
std::vector<ledgora::db::FieldDef> logKasviraCListFields();
