#pragma once

#include <functional>
#include <memory>

#include "platform/sheet/ProgressHelper.h"

namespace ledgora::sheet {

class TSpreadSheet;
class TStream;

/// The base of document readers: fills a spreadsheet from a stream, once.
class TSpreadSheetCustomReader {
public:
    TSpreadSheetCustomReader(TSpreadSheet& spreadSheet, TStream& stream);
    virtual ~TSpreadSheetCustomReader();

    TSpreadSheet& SpreadSheet() const { return m_spreadSheet; }
    TStream& Stream() const { return m_stream; }
    /// The progress object, made by CreateProgressHelper on first use and owned by the reader.
    TSpreadSheetCustomFilerProgressHelper& ProgressHelper();
    /// Where the progress object reports percentages.
    void SetOnProgress(std::function<void(int)> onProgress);

    /// Reads the stream from its position to its end into the spreadsheet.
    virtual void ReadData() = 0;

protected:
    virtual std::unique_ptr<TSpreadSheetCustomFilerProgressHelper> CreateProgressHelper();

private:
    TSpreadSheet& m_spreadSheet;
    TStream& m_stream;
    std::function<void(int)> m_onProgress;
    std::unique_ptr<TSpreadSheetCustomFilerProgressHelper> m_progressHelper;
};

/// A reader class: makes a reader on a spreadsheet and a stream.
using TSpreadSheetReaderClass = std::unique_ptr<TSpreadSheetCustomReader> (*)(TSpreadSheet&,
                                                                              TStream&);

}  // namespace ledgora::sheet
