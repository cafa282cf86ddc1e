#pragma once

#include <QDate>
#include <QStringList>
#include <memory>

#include "ScratchCompany.h"
#include "collections/u_fKasviraC.h"
#include "login/u_dmCon.h"
#include "platform/ui/RecordingMessageSink.h"

namespace ledgora::test {

/// The data module pointed at this process's scratch company, logged in as "ana", and the
/// collections window over it, with today fixed and the message boxes recorded.
class WindowFixture {
public:
    static inline const QDate kToday{2031, 3, 31};

    WindowFixture();
    ~WindowFixture();

    ScratchCompany& company() { return ScratchCompany::instance(); }
    TfKasviraC& window() { return *m_window; }
    db::Query& list() { return m_window->dsLogKasviraC; }

    /// Logs collections: each "id|yyyy-MM-dd|procesat|moneda" (more fields: data_doc_kiv,
    /// tip_doc_kiv, nr_doc_kiv, err_ins_kiv, empty for null).
    void logCollections(const QStringList& rows);
    /// Puts an ERP document with this key in `doc`.
    void addDocument(const QString& date, const QString& type, const QString& number);
    /// Sets the start date and clicks "Cauta".
    void search(const QDate& start);
    /// The ids that the grid shows, in its order.
    QStringList shownIds();
    /// The ids passed to the import procedure, in call order.
    QStringList importCalls();
    /// One column of a logged collection, as the database holds it ("" for null).
    QString stored(const QString& id, const QString& column);

    ui::RecordingMessageSink sink;

private:
    std::unique_ptr<TdmCon> m_dataModule;
    std::unique_ptr<TfKasviraC> m_window;
};

}  // namespace ledgora::test
