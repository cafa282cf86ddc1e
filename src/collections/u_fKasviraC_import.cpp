// Import into the ERP: the current collection, or every collection the grid lists.
//
// The walk over every listed collection lets window messages run after each procedure call, so
// the operator may sort, filter, edit or refresh the list, or close the window, while it runs.
// Following "the next row of the view" through such changes would skip or repeat collections, so
// the walk takes, once, the ids of the rows the view shows in its order and handles exactly those,
// finding each again in the list before handling it (a row deleted meanwhile is passed over). A
// second walk started during one is refused: it would note "already in KIV" on every collection
// the first has just imported. Once the application is asked to end (the main window closed), the
// walk stops before its next call: the main message loop ends only when the walk returns, and a
// walk going on with every window gone would look to the operator like a tool that has stopped.
#include <QCoreApplication>
#include <QHash>
#include <QScopeGuard>
#include <vector>

#include "collections/u_fKasviraC.h"
#include "login/u_dmCon.h"
#include "platform/core/Failure.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbMemo.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/PaintThrottle.h"
#include "platform/ui/QuitRequestWatch.h"

using ledgora::core::Failure;

namespace {

const QString kId = QStringLiteral("id");
const QString kErrInsKiv = QStringLiteral("err_ins_kiv");
const QString kEsteInKiv = QStringLiteral("este_in_kiv");

/// Resets a flag when the scope ends, however it ends.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

/// Finds the list rows of collections by id. The rows are expected where they were; once the
/// list has changed under the walk, they are looked up by id, and the index is made again only
/// when the list changes once more.
class RowLocator {
public:
    explicit RowLocator(const ledgora::db::Query& list)
        : m_list(list), m_idField(list.fieldIndex(kId)) {}

    /// The row holding `id` now, -1 when the list holds it no more.
    int rowOf(const QString& id, int whereItWas) {
        const int guess = m_indexed ? m_rows.value(id, -1) : whereItWas;
        if (holds(guess, id)) return guess;
        rebuild();
        const int row = m_rows.value(id, -1);
        return holds(row, id) ? row : -1;
    }

private:
    bool holds(int row, const QString& id) const {
        return row >= 0 && row < m_list.recordCount() &&
               m_list.value(row, m_idField).toString() == id;
    }

    void rebuild() {
        m_rows.clear();
        for (int row = 0; row < m_list.recordCount(); ++row)
            m_rows.insert(m_list.value(row, m_idField).toString(), row);
        m_indexed = true;
    }

    const ledgora::db::Query& m_list;
    int m_idField;
    bool m_indexed = false;
    QHash<QString, int> m_rows;
};

}  // namespace

bool TfKasviraC::handleCurrentRow() {
    const QString id = dsLogKasviraC.asString(kId);
    if (dsLogKasviraC.asBoolean(kEsteInKiv)) {
        if (dsLogKasviraC.state() == ledgora::db::Query::State::Browse) dsLogKasviraC.edit();
        dsLogKasviraC.setValue(kErrInsKiv,
                               QStringLiteral("Id-ul ") + id + QStringLiteral(" este deja in KIV"));
        return false;
    }
    o_kasvira_c_ins_kiv.setParam(QStringLiteral("pEmitent"), dmCon->glUser);
    o_kasvira_c_ins_kiv.setParam(QStringLiteral("pId"), id);
    o_kasvira_c_ins_kiv.execute();
    return true;
}

void TfKasviraC::ButtonImportaIncasareaClick() {
    if (dsLogKasviraC.recordCount() == 0) throw Failure(QStringLiteral("Nu aveti inregistrari."));
    handleCurrentRow();
    dsLogKasviraC.refresh();
}

void TfKasviraC::ButtonImportaToateIncasarileClick() {
    if (m_walkRunning) return;
    if (!dsLogKasviraC.isOpen()) throw Failure(QStringLiteral("Apasati butonul \"Cauta\""));
    dsLogKasviraC.refresh();
    if (dsLogKasviraC.recordCount() == 0) throw Failure(QStringLiteral("Nu aveti inregistrari"));

    FlagGuard running(m_walkRunning);
    Grid1DBTableView1->focusFirstRow();
    struct Listed {
        QString id;
        int row;
    };
    std::vector<Listed> listed;
    const int idField = dsLogKasviraC.fieldIndex(kId);
    for (int row : Grid1DBTableView1->viewRowOrder())
        listed.push_back({dsLogKasviraC.value(row, idField).toString(), row});

    RowLocator locator(dsLogKasviraC);
    const ledgora::ui::QuitRequestWatch quit;
    {
        // The grid's rows and the memo change at every step; following and painting them at every
        // step would cost more than the call itself, so they catch up four times a second (a
        // repaint of the rows costs milliseconds).
        Grid1->setFollowingDataset(false);
        const auto followAgain = qScopeGuard([this] { Grid1->setFollowingDataset(true); });
        std::vector<QWidget*> held = Grid1->rowParts();
        held.push_back(DBMemo1);
        ledgora::ui::PaintThrottle throttle(held, [this] { Grid1->followDataset(); });
        for (const Listed& collection : listed) {
            const int row = locator.rowOf(collection.id, collection.row);
            if (row < 0) continue;
            if (dsLogKasviraC.currentRow() != row) Grid1DBTableView1->focusDatasetRow(row);
            if (handleCurrentRow()) {
                throttle.beforeEvents();
                QCoreApplication::processEvents();
                throttle.afterEvents();
                // The calls made stay made; the windows are closing, so nothing is read again.
                if (quit.quitRequested()) return;
            }
        }
    }
    dsLogKasviraC.refresh();
}
