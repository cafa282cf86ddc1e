/*
 * Writes parsed text values into a spreadsheet in batches, typing them in parallel. The reading
 * side fills m_filling and hands it over. Typing threads recognize the handed-over batches in any
 * order, and one storing thread writes them into the sheet strictly in hand-over order. Finished
 * batches go back to m_spare for reuse. A failure on any thread is kept and rethrown on the
 * reading side by the next HandOver(), Settle() or Finish(). If no batch was ever handed over, no
 * threads start and Finish() does all the work itself.
 */
#include "report/CellBatchStore.h"

#include <algorithm>

#include "platform/sheet/SpreadSheet.h"

namespace ledgora {

namespace {

// Typing threads beside the reading and the storing one, fewer on a smaller machine.
int typingThreadCount() {
    // hardware_concurrency() may return 0; the clamp then still gives one typing thread.
    const int cores = int(std::thread::hardware_concurrency());
    // Examples: 8 cores give 3 typing threads, 4 cores give 2, and 2 or fewer cores give 1.
    return std::clamp(cores - 2, 1, 3);
}

}  // namespace

CellBatchStore::CellBatchStore(sheet::TSpreadSheetTableView& view,
                               const locale::TSpreadSheetFormatSettings& settings)
    : m_filling(std::make_unique<Batch>()), m_view(view), m_recognizer(settings) {}

CellBatchStore::~CellBatchStore() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so no worker can test the flag and then miss the notification.
        // Workers return at the next wake-up and drop any batch still queued.
        m_stop = true;
    }
    m_toType.notify_all();
    m_toStore.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

void CellBatchStore::StartThreads() {
    const int typing = typingThreadCount();
    // One batch per typing thread, plus two more, may be in flight before the reader has to wait.
    m_maxHandedOver = typing + 2;
    m_threads.emplace_back([this] { StoreHandedOver(); });
    for (int i = 0; i < typing; ++i) m_threads.emplace_back([this] { RecognizeHandedOver(); });
}

void CellBatchStore::HandOver() {
    std::unique_lock lock(m_mutex);
    // Threads start lazily with the first hand-over, so a text that fits in one batch never starts
    // them.
    if (m_threads.empty()) StartThreads();
    // Blocks the reader while the in-flight limit is reached. A failure also ends the wait, so it
    // can be rethrown.
    m_stored.wait(lock, [this] { return int(m_handedOver.size()) < m_maxHandedOver || m_failure; });
    RethrowFailure();
    // The same batch is queued both for typing and, in order, for storing. m_handedOver owns it.
    m_toRecognize.push_back(m_filling.get());
    m_handedOver.push_back(std::move(m_filling));
    if (m_spare.empty()) {
        m_filling = std::make_unique<Batch>();
    } else {
        m_filling = std::move(m_spare.back());
        m_spare.pop_back();
    }
    lock.unlock();
    // Notified after unlocking, so the woken typing thread can take the lock at once.
    m_toType.notify_one();
}

void CellBatchStore::Finish() {
    if (m_threads.empty()) {
        // A small text: no thread was needed.
        Recognize(*m_filling);
        // The failure is carried in the batch and rethrown here, before anything from that batch
        // is stored.
        if (m_filling->failure) std::rethrow_exception(m_filling->failure);
        Store(*m_filling);
        m_filling->values.truncate(0);
        return;
    }
    // A partly filled last batch is handed over too. The wait then covers every batch until the
    // storing thread has emptied the queue.
    if (!m_filling->values.empty()) HandOver();
    std::unique_lock lock(m_mutex);
    WaitForHandedOver(lock);
}

void CellBatchStore::Settle() {
    if (m_threads.empty()) return;
    std::unique_lock lock(m_mutex);
    WaitForHandedOver(lock);
}

void CellBatchStore::WaitForHandedOver(std::unique_lock<std::mutex>& lock) {
    m_stored.wait(lock, [this] { return m_handedOver.empty() || m_failure; });
    RethrowFailure();
}

void CellBatchStore::RethrowFailure() {
    // exchange clears the failure, so it is thrown only once.
    if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void CellBatchStore::RecognizeHandedOver() {
    for (;;) {
        Batch* batch = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_toType.wait(lock, [this] { return m_stop || !m_toRecognize.empty(); });
            // Stop is checked first, so a queued batch is not typed once stopping has begun.
            if (m_stop) return;
            batch = m_toRecognize.front();
            m_toRecognize.pop_front();
        }
        Recognize(*batch);
        bool next;
        {
            std::lock_guard lock(m_mutex);
            batch->recognized = true;
            // Only the typer of the front batch wakes the storer. A batch further back is picked
            // up when the storer loops back and finds it already recognized.
            next = !m_handedOver.empty() && batch == m_handedOver.front().get();
        }
        if (next) m_toStore.notify_one();
    }
}

void CellBatchStore::StoreHandedOver() {
    for (;;) {
        // The batch stays handed over until it is stored: the reading side waits on that.
        Batch* batch = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_toStore.wait(lock, [this] {
                return m_stop || (!m_handedOver.empty() && m_handedOver.front()->recognized);
            });
            if (m_stop) return;
            batch = m_handedOver.front().get();
        }
        // A recognition failure is treated like a store failure, so the batch is not written.
        std::exception_ptr failure = batch->failure;
        if (!failure) {
            try {
                // Runs without the lock. The batch stays valid because only this thread removes it
                // from m_handedOver.
                Store(*batch);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        std::lock_guard lock(m_mutex);
        if (failure) {
            // Later batches are not stored: their values come after the failing one. A typing
            // thread may still hold one, so they are kept until the threads stop.
            m_failure = failure;
            // Unsent batches are dropped. Any being typed stay alive in m_spare until the threads
            // are joined.
            m_toRecognize.clear();
            for (std::unique_ptr<Batch>& later : m_handedOver) m_spare.push_back(std::move(later));
            m_handedOver.clear();
            m_stored.notify_one();
            // The storing thread ends after a failure, so every later hand-over sees m_failure
            // instead of waiting.
            return;
        }
        batch->values.truncate(0);
        batch->chars.truncate(0);
        batch->typed.truncate(0);
        batch->recognized = false;
        m_spare.push_back(std::move(m_handedOver.front()));
        m_handedOver.pop_front();
        m_stored.notify_one();
    }
}

void CellBatchStore::Recognize(Batch& batch) const {
    batch.typed.truncate(0);
    // typed[i] lines up with values[i]. An entry is meaningful only where value.typed is set.
    sheet::CellValue* typed = batch.typed.extend(batch.values.size());
    const char16_t* chars = batch.chars.data();
    try {
        for (std::size_t i = 0; i < batch.values.size(); ++i) {
            Value& value = batch.values[i];
            // Quoted values always stay text. Others become typed only when the recognizer accepts
            // them.
            value.typed = !value.quoted &&
                          m_recognizer.Recognize(
                              QStringView(chars + value.first, qsizetype(value.length)), typed[i]);
        }
    } catch (...) {
        // Recorded rather than thrown: on a typing thread, an escaping exception would end the
        // program.
        batch.failure = std::current_exception();
    }
}

void CellBatchStore::Store(const Batch& batch) {
    sheet::TSpreadSheet& document = *m_view.SpreadSheet();
    // Every write of the batch happens between Include and Exclude of sssReadingCells.
    document.Include(sheet::sssReadingCells);
    const char16_t* chars = batch.chars.data();
    for (std::size_t i = 0; i < batch.values.size(); ++i) {
        const Value& value = batch.values[i];
        // The row is looked up again only when the row changes, so one row's consecutive values
        // share one lookup. m_row and m_rowIndex carry over between batches.
        if (value.row != m_rowIndex) {
            m_row = m_view.Rows().CreateItem(value.row);
            m_rowIndex = value.row;
        }
        sheet::TSpreadSheetCell cell = m_row->CreateCell(value.column);
        // A recognized value is stored as its typed variant, and anything else is stored as its
        // raw text.
        if (value.typed)
            cell.SetAsVariant(batch.typed[i]);
        else
            cell.SetAsString(QStringView(chars + value.first, qsizetype(value.length)));
    }
    document.Exclude(sheet::sssReadingCells);
}

}  // namespace ledgora
