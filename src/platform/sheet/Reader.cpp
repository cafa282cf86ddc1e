/*
 * Holds a reader's spreadsheet and stream and its progress helper, which is made lazily through
 * the virtual CreateProgressHelper so that a subclass can choose its stage count.
 */
#include "platform/sheet/Reader.h"

namespace ledgora::sheet {

TSpreadSheetCustomReader::TSpreadSheetCustomReader(TSpreadSheet& spreadSheet, TStream& stream)
    : m_spreadSheet(spreadSheet), m_stream(stream) {}

TSpreadSheetCustomReader::~TSpreadSheetCustomReader() = default;

TSpreadSheetCustomFilerProgressHelper& TSpreadSheetCustomReader::ProgressHelper() {
    if (!m_progressHelper) {
        // Made here rather than in the constructor, where a virtual call would not reach a
        // subclass's override.
        m_progressHelper = CreateProgressHelper();
        m_progressHelper->OnProgress = m_onProgress;
    }
    return *m_progressHelper;
}

void TSpreadSheetCustomReader::SetOnProgress(std::function<void(int)> onProgress) {
    m_onProgress = std::move(onProgress);
    // Passed on at once when the helper exists; otherwise ProgressHelper copies it when it makes
    // one.
    if (m_progressHelper) m_progressHelper->OnProgress = m_onProgress;
}

std::unique_ptr<TSpreadSheetCustomFilerProgressHelper>
TSpreadSheetCustomReader::CreateProgressHelper() {
    // One stage unless a subclass overrides this.
    return std::make_unique<TSpreadSheetCustomFilerProgressHelper>(1);
}

}  // namespace ledgora::sheet
