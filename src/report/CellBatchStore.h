#pragma once

// Typing and storing of a read's values, beside the tokenizer. The tokenizer copies each value
// into a batch; a full batch is handed over and the tokenizer fills the next one. Typing a value
// costs more than reading it, so handed-over batches are typed by a few threads at once, and one
// more thread stores the typed batches into the sheet in the order they were read. A text too
// small to fill one batch starts no thread: its values are typed and stored on the reading
// thread when the read ends.
//
// The sheet belongs to the storing side until Finish returns: nothing else may look at it in
// between. A value that the rules refuse stops the read at the next batch the tokenizer hands
// over; the failure of the earliest value always wins, as if the values had been typed and
// stored one by one as they were read.

#include <QStringView>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/locale/SpreadSheetFormatSettings.h"
#include "platform/sheet/CellValue.h"
#include "platform/sheet/PodArray.h"
#include "platform/sheet/TableSheet.h"
#include "report/CellValueRecognizer.h"

namespace ledgora {

class CellBatchStore {
public:
    /// Stores into view, typing unquoted values under settings; both must outlive the store.
    CellBatchStore(sheet::TSpreadSheetTableView& view,
                   const locale::TSpreadSheetFormatSettings& settings);
    /// Stops the threads; values not stored by then are dropped.
    ~CellBatchStore();
    CellBatchStore(const CellBatchStore&) = delete;
    CellBatchStore& operator=(const CellBatchStore&) = delete;

    /// A value that is not empty, at (row, column); rows and columns never go back.
    void Add(int row, int column, QStringView text, bool quoted) {
        Batch& batch = *m_filling;
        batch.values.push_back({row, column, std::uint32_t(batch.chars.size()),
                                std::uint32_t(text.size()), quoted, false});
        batch.chars.append(reinterpret_cast<const char16_t*>(text.data()), text.size());
        if (batch.values.size() >= kBatchValues || batch.chars.size() >= kBatchChars) HandOver();
    }

    /// Stores every value added; throws the first failure.
    void Finish();
    /// After a failure of the reading side: waits for the batches handed over, and throws their
    /// first failure, which comes from an earlier value, if there is one.
    void Settle();

private:
    static constexpr std::size_t kBatchValues = 1 << 14;
    static constexpr std::size_t kBatchChars = 1 << 18;

    struct Value {
        std::int32_t row;
        std::int32_t column;
        std::uint32_t first;
        std::uint32_t length;
        bool quoted;
        bool typed;  // the recognition gave a value: it is in Batch::typed
    };
    struct Batch {
        sheet::PodArray<Value> values;
        sheet::PodArray<char16_t> chars;
        sheet::PodArray<sheet::CellValue> typed;  // parallel to values
        std::exception_ptr failure;               // the recognition stopped here
        bool recognized = false;                  // under m_mutex
    };

    void HandOver();
    void StartThreads();
    void Recognize(Batch& batch) const;
    void Store(const Batch& batch);
    void RecognizeHandedOver();
    void StoreHandedOver();
    void WaitForHandedOver(std::unique_lock<std::mutex>& lock);
    void RethrowFailure();

    // Each side's state on cache lines of its own: the storing side writes its row at every
    // line, and sharing a line with the pointer that the reading side follows at every value
    // would cost more than the values themselves.
    alignas(64) std::unique_ptr<Batch> m_filling;  // of the reading side

    alignas(64) sheet::TSpreadSheetTableView& m_view;  // of the storing side
    std::optional<sheet::TSpreadSheetTableRow> m_row;
    int m_rowIndex = -1;

    alignas(64) const CellValueRecognizer m_recognizer;  // read by every typing thread

    alignas(64) std::mutex m_mutex;
    std::condition_variable m_toType;   // typing threads wait for a batch
    std::condition_variable m_toStore;  // the storing thread waits for the next typed batch
    std::condition_variable m_stored;   // the reading side waits for room or the end
    std::deque<std::unique_ptr<Batch>> m_handedOver;  // in the order read, until stored
    std::deque<Batch*> m_toRecognize;
    std::vector<std::unique_ptr<Batch>> m_spare;
    int m_maxHandedOver = 0;  // bounds the memory of batches in flight
    bool m_stop = false;
    std::exception_ptr m_failure;
    std::vector<std::thread> m_threads;  // last: joined before the rest goes
};

}  // namespace ledgora
