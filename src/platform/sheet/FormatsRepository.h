#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/sheet/Reader.h"

namespace ledgora::sheet {

/// The description of one document format. Formats hold no state: one object per format stands
/// for the format itself, and the repository keeps a reference to it.
class TSpreadSheetCustomFormat {
public:
    virtual ~TSpreadSheetCustomFormat() = default;

    /// Whether the format can tell its files by their content.
    virtual bool CanCheckByContent() const { return true; }
    /// Whether the stream holds a document of this format.
    virtual bool CanReadFromStream(TStream& stream) const;
    /// A reader of the GetReader class on the spreadsheet and the stream.
    virtual std::unique_ptr<TSpreadSheetCustomReader> CreateReader(TSpreadSheet& spreadSheet,
                                                                   TStream& stream) const;
    virtual QString GetDescription() const = 0;
    /// The file name extension, the dot included.
    virtual QString GetExt() const = 0;
    virtual TSpreadSheetReaderClass GetReader() const = 0;

    /// Appends the format to the repository's list, making the repository if needed.
    void Register() const;
    /// Removes the format's first occurrence from the repository's list.
    void Unregister() const;
};

/// The process's ordered list of document formats.
class TSpreadSheetFormatsRepository {
public:
    /// The repository, made on first use.
    static TSpreadSheetFormatsRepository& instance();

    void Register(const TSpreadSheetCustomFormat& format);
    void Unregister(const TSpreadSheetCustomFormat& format);
    /// The first registered format whose extension equals the file name's, in any letter case;
    /// null when none does.
    const TSpreadSheetCustomFormat* Find(const QString& fileName) const;
    /// The first registered format that checks content and recognises the stream's; null if none.
    const TSpreadSheetCustomFormat* FindByContent(TStream& stream) const;
    int Count() const { return int(m_formats.size()); }
    const TSpreadSheetCustomFormat& Items(int i) const { return *m_formats[std::size_t(i)]; }

    /// The extension of a file name: from the last dot of its last path component, the dot
    /// included; empty without one.
    static QString fileExtension(const QString& fileName);

private:
    std::vector<const TSpreadSheetCustomFormat*> m_formats;
};

}  // namespace ledgora::sheet
