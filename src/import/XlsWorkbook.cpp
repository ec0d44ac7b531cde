/*
 * Opens a legacy binary workbook: the file is read whole into a compound document, its workbook
 * stream is kept, and ReadGlobals walks the global records once to collect the code page, date
 * system, number formats, styles, sheet names and offsets, and shared strings. ReadSheet later
 * starts a record walk at a sheet's stored offset and turns its cell records into cells added to a
 * WorkbookSheet, using the style tables to tell dates and percentages. Record reads give zero past
 * a body's end, and Text8 and UnicodeString decode the two string forms.
 */
#include "import/XlsWorkbook.h"

#include "import/WorkbookCellText.h"
#include "import/WorkbookCompoundFile.h"
#include "import/WorkbookSheet.h"
#include "import/WorkbookZip.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#include <iconv.h>

namespace {

enum RecordId : quint16 {
    Formula = 0x0006,
    EndOfFile = 0x000A,
    DateMode = 0x0022,
    FilePass = 0x002F,
    Continue = 0x003C,
    CodePage = 0x0042,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    RString = 0x00D6,
    ExtendedFormat = 0x00E0,
    SharedStrings = 0x00FC,
    LabelSst = 0x00FD,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    FormulaString = 0x0207,
    Row = 0x0208,
    Rk = 0x027E,
    Bof = 0x0809,
    Format = 0x041E,
};

// One record's body; reads past its end give zeros.
struct Record {
    quint16 id = 0;
    const char* data = nullptr;
    int size = 0;

    quint8 U8(int at) const { return at >= 0 && at + 1 <= size ? quint8(data[at]) : 0; }
    quint16 U16(int at) const {
        return at >= 0 && at + 2 <= size ? qFromLittleEndian<quint16>(data + at) : 0;
    }
    quint32 U32(int at) const {
        return at >= 0 && at + 4 <= size ? qFromLittleEndian<quint32>(data + at) : 0;
    }
    double F64(int at) const {
        if (at < 0 || at + 8 > size)
            return 0;
        const quint64 bits = qFromLittleEndian<quint64>(data + at);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

// Walks the records of a stream from a position; stops at the end or at a record cut short.
class RecordReader {
public:
    RecordReader(const QByteArray& stream, qsizetype position) : m_stream(stream), m_position(position) {}
    // A record is a 2-byte id and a 2-byte body size followed by the body; a header or body
    // running past the stream ends the walk.
    bool Next(Record& record) {
        if (m_position < 0 || m_position + 4 > m_stream.size())
            return false;
        const char* head = m_stream.constData() + m_position;
        const int size = qFromLittleEndian<quint16>(head + 2);
        if (m_position + 4 + size > m_stream.size())
            return false;
        record = Record{qFromLittleEndian<quint16>(head), head + 4, size};
        m_position += 4 + size;
        return true;
    }
    qsizetype Position() const { return m_position; }
    void SetPosition(qsizetype position) { m_position = position; }

private:
    const QByteArray& m_stream;
    qsizetype m_position;
};

// Characters stored one byte (Latin-1) or two bytes (UTF-16LE) each.
QString Characters(const char* data, int count, bool wide) {
    if (!wide)
        return QString::fromLatin1(data, count);
    QString text(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
    return text;
}

// A BIFF8 string: a character count of countBytes bytes, an option byte, the characters.
QString UnicodeString(const Record& record, int at, int countBytes) {
    const int count = countBytes == 1 ? record.U8(at) : record.U16(at);
    const bool wide = record.U8(at + countBytes) & 1;
    const int start = at + countBytes + 1;
    // The count is clipped to the bytes present: 10 wide characters with 12 bytes after the option
    // byte give 6 characters.
    const int available = std::max(0, (record.size - start) / (wide ? 2 : 1));
    return Characters(record.data + std::min(start, record.size), std::min(count, available), wide);
}

QString ErrorText(int code) {
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

// With bit 1 set the upper 30 bits are a signed integer; otherwise they are the top of a double
// whose low 34 bits are zero. Bit 0 divides by 100: 0x16 gives 5, 0x17 gives 0.05.
double RkValue(quint32 rk) {
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

} // namespace

XlsWorkbook::XlsWorkbook(const QString& path) : Workbook(path) {}

XlsWorkbook::~XlsWorkbook() = default;

WorkbookOpenResult XlsWorkbook::Open(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return WorkbookOpenFailure(WorkbookError::Unreadable, path, file.errorString());
    // The whole file is read into memory, so its size is held to the same limit as an unpacked zip
    // entry.
    if (file.size() > WorkbookZip::kMaxEntrySize)
        return WorkbookOpenFailure(WorkbookError::TooLarge, path);
    WorkbookCompoundFile container;
    if (const Status opened = container.Open(file.readAll()); !opened)
        return WorkbookOpenFailure(WorkbookError::Damaged, path, opened.error);
    std::unique_ptr<XlsWorkbook> workbook(new XlsWorkbook(path));
    // The stream named Workbook is preferred; the other name is tried only when it is missing, and
    // EncryptedPackage then tells an encrypted file apart.
    const QString stream =
        container.HasStream(QStringLiteral("Workbook")) ? QStringLiteral("Workbook") : QStringLiteral("Book");
    if (!container.HasStream(stream)) {
        if (container.HasStream(QStringLiteral("EncryptedPackage")))
            return WorkbookOpenFailure(WorkbookError::Encrypted, path);
        return WorkbookOpenFailure(WorkbookError::NotWorkbook, path,
                                   QStringLiteral("dokument Office, který neobsahuje sešit"));
    }
    Result<QByteArray> streamRead = container.ReadStream(stream);
    if (!streamRead)
        return WorkbookOpenFailure(WorkbookError::Damaged, path, streamRead.error);
    workbook->m_stream = std::move(streamRead.value);
    QString detail;
    const WorkbookError error = workbook->ReadGlobals(detail);
    if (error != WorkbookError::None)
        return WorkbookOpenFailure(error, path, detail);
    WorkbookOpenResult result;
    result.workbook = std::move(workbook);
    return result;
}

WorkbookError XlsWorkbook::ReadGlobals(QString& detail) {
    RecordReader reader(m_stream, 0);
    Record record;
    if (!reader.Next(record) || record.id != Bof) {
        detail = QStringLiteral("chybí začátek sešitu");
        return WorkbookError::Damaged;
    }
    // Only versions 0x0600 and 0x0500 are read; the first selects the two-byte string form used by
    // UnicodeString.
    const quint16 version = record.U16(0);
    if (version != 0x0600 && version != 0x0500) {
        detail = QStringLiteral("sešit starší než Excel 5; uložte jej jako .xls nebo .xlsx");
        return WorkbookError::Unsupported;
    }
    m_biff8 = version == 0x0600;
    // Default code pages before any CodePage record: Text8 reads 1200 as Latin-1.
    m_codepage = m_biff8 ? 1200 : 1252;
    for (;;) {
        const qsizetype start = reader.Position();
        if (!reader.Next(record) || record.id == EndOfFile)
            break;
        switch (record.id) {
        case FilePass:
            return WorkbookError::Encrypted;
        case CodePage:
            m_codepage = record.U16(0);
            break;
        case DateMode:
            m_date1904 = record.U16(0) == 1;
            break;
        // Custom format ids whose code shows a date or percentage are remembered for IsDateStyle
        // and IsPercentStyle.
        case Format: {
            const QString code = m_biff8 ? UnicodeString(record, 2, 2)
                                         : Text8(record.data + std::min(3, record.size),
                                                 std::min<int>(record.U8(2), std::max(0, record.size - 3)));
            if (IsWorkbookDateFormat(-1, code))
                m_dateFormats.push_back(record.U16(0));
            if (IsWorkbookPercentFormat(-1, code))
                m_percentFormats.push_back(record.U16(0));
            break;
        }
        // Style records are kept in order, so a cell's style index is the position here and the
        // value its format id; at most 100000 are kept.
        case ExtendedFormat:
            if (m_styleFormats.size() < 100000)
                m_styleFormats.push_back(record.U16(2));
            break;
        case BoundSheet: {
            const int type = record.U8(5);
            if (type == 6)
                break; // a Visual Basic module is no sheet
            // The offset is where the sheet's own records begin in the stream; ReadSheet starts
            // there.
            m_sheetOffsets.push_back(record.U32(0));
            m_sheetNames.append(m_biff8 ? UnicodeString(record, 6, 1)
                                        : Text8(record.data + std::min(7, record.size),
                                                std::min<int>(record.U8(6), std::max(0, record.size - 7))));
            break;
        }
        // ReadSharedStrings reads from the table's own header and returns past its CONTINUE
        // records, so the walk resumes after them.
        case SharedStrings: {
            qsizetype position = start;
            ReadSharedStrings(position);
            reader.SetPosition(position);
            break;
        }
        default:
            break;
        }
    }
    if (m_sheetNames.isEmpty()) {
        detail = QStringLiteral("sešit nemá žádný list");
        return WorkbookError::Damaged;
    }
    return WorkbookError::None;
}

// The shared string table: strings run on through CONTINUE records, and where one breaks inside its
// characters the next record starts with a new option byte.
void XlsWorkbook::ReadSharedStrings(qsizetype& position) {
    QByteArray data;
    std::vector<qsizetype> breaks; // offsets in data where a CONTINUE record begins
    RecordReader reader(m_stream, position);
    Record record;
    reader.Next(record); // the SST record itself
    data.append(record.data, record.size);
    position = reader.Position();
    while (reader.Next(record) && record.id == Continue) {
        breaks.push_back(data.size());
        data.append(record.data, record.size);
        position = reader.Position();
    }
    // All bodies joined so that one Record view with zero-past-end reads covers the whole table.
    const Record all{SharedStrings, data.constData(), int(std::min<qsizetype>(data.size(), INT_MAX))};
    // The unique count at offset 4 bounds how many strings are read; the strings start at offset
    // 8.
    const quint32 unique = all.U32(4);
    qsizetype at = 8;
    size_t nextBreak = 0;
    // Gives the first break at or after offset, or the data's end. Offsets only grow, so nextBreak
    // moves forward only.
    auto breakAfter = [&](qsizetype offset) {
        while (nextBreak < breaks.size() && breaks[nextBreak] < offset)
            ++nextBreak;
        return nextBreak < breaks.size() ? breaks[nextBreak] : data.size();
    };
    // Each string takes at least 3 bytes, its count and option byte, so the reserve never exceeds
    // data.size()/3.
    m_sharedStrings.reserve(std::min<size_t>(unique, size_t(data.size() / 3)));
    while (m_sharedStrings.size() < unique && at + 3 <= data.size()) {
        int count = all.U16(int(at));
        const quint8 options = all.U8(int(at) + 2);
        at += 3;
        // Bit 0x08 adds a 2-byte run count and bit 0x04 a 4-byte extension size; both are skipped
        // after the characters.
        const int runs = (options & 0x08) ? all.U16(int(at)) : 0;
        at += (options & 0x08) ? 2 : 0;
        const quint32 extension = (options & 0x04) ? all.U32(int(at)) : 0;
        at += (options & 0x04) ? 4 : 0;
        bool wide = options & 0x01;
        QString text;
        while (count > 0 && at < data.size()) {
            qsizetype end = breakAfter(at);
            // A CONTINUE record begins exactly where characters continue, so its first byte is a
            // fresh option byte that may switch between one and two bytes per character.
            if (end == at) { // a record break inside the characters: a new option byte
                wide = all.U8(int(at)) & 0x01;
                ++at;
                end = breakAfter(at + 1);
                if (end <= at)
                    end = data.size();
            }
            const int size = wide ? 2 : 1;
            // Takes as many characters as fit before the next break, so a string split over
            // records is joined piece by piece.
            const int take = int(std::min<qsizetype>(count, (end - at) / size));
            if (take == 0) {
                at = end; // half a character before a break: damaged, go on after it
                continue;
            }
            text += Characters(data.constData() + at, take, wide);
            at += qsizetype(take) * size;
            count -= take;
        }
        at += qsizetype(runs) * 4 + qsizetype(extension);
        m_sharedStrings.push_back(text);
    }
}

QString XlsWorkbook::Text8(const char* data, int size) const {
    if (size <= 0)
        return QString();
    QByteArray name;
    // 367 and 1200 are read as Latin-1; 10000 and 0x8000 map to MACINTOSH, 0x8001 to CP1252, and
    // any other number to a name such as CP1250 for 1250.
    switch (m_codepage) {
    case 367:
    case 1200:
        return QString::fromLatin1(data, size);
    case 10000:
    case 0x8000:
        name = "MACINTOSH";
        break;
    case 0x8001:
        name = "CP1252";
        break;
    default:
        name = "CP" + QByteArray::number(m_codepage);
    }
    iconv_t converter = iconv_open("UTF-8", name.constData());
    if (converter == iconv_t(-1))
        return QString::fromLatin1(data, size);
    // Four output bytes per input byte plus four leave room for any UTF-8 result.
    QByteArray out(size * 4 + 4, Qt::Uninitialized);
    char* in = const_cast<char*>(data);
    size_t inLeft = size_t(size);
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    // Any failed conversion writes a question mark for the current byte and skips it; the loop
    // stops when the input ends or the output room falls below 4.
    while (inLeft > 0 && iconv(converter, &in, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
        if (inLeft == 0 || outLeft < 4)
            break;
        *outPtr++ = '?'; // a byte the code page lacks
        --outLeft;
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

bool XlsWorkbook::IsDateStyle(int xf) const {
    if (xf < 0 || size_t(xf) >= m_styleFormats.size())
        return false;
    // The style's format id is looked up first among custom date formats; otherwise only ids below
    // 164 are judged by id alone.
    const int format = m_styleFormats[size_t(xf)];
    if (std::find(m_dateFormats.begin(), m_dateFormats.end(), format) != m_dateFormats.end())
        return true;
    return format < 164 && IsWorkbookDateFormat(format, QString());
}

bool XlsWorkbook::IsPercentStyle(int xf) const {
    if (xf < 0 || size_t(xf) >= m_styleFormats.size())
        return false;
    const int format = m_styleFormats[size_t(xf)];
    if (std::find(m_percentFormats.begin(), m_percentFormats.end(), format) != m_percentFormats.end())
        return true;
    return format < 164 && IsWorkbookPercentFormat(format, QString());
}

QString XlsWorkbook::ReadSheet(int index, WorkbookSheet& sheet) {
    const QString sheetName = m_sheetNames.value(index);
    RecordReader reader(m_stream, qsizetype(m_sheetOffsets[size_t(index)]));
    Record record;
    if (!reader.Next(record) || record.id != Bof)
        return WorkbookErrorText(WorkbookError::Damaged, m_path,
                                 QStringLiteral("list „%1“ nelze najít").arg(sheetName));
    auto number = [this](double value, int xf) {
        if (IsDateStyle(xf))
            return WorkbookSerialDateCell(value, m_date1904);
        WorkbookCell cell = WorkbookNumberCell(value);
        cell.percent = IsPercentStyle(xf);
        return cell;
    };
    auto text = [this](const Record& r, int at) {
        return m_biff8 ? UnicodeString(r, at, 2)
                       : Text8(r.data + std::min(at + 2, r.size),
                               std::min<int>(r.U16(at), std::max(0, r.size - at - 2)));
    };
    // Only records at depth 1 belong to the sheet; the walk ends at the EOF that brings depth back
    // to 0.
    int depth = 1; // charts embedded in the sheet bring their own BOF .. EOF
    int pendingRow = 0;
    int pendingColumn = 0; // a formula whose text result follows in the next record
    bool tooLarge = false;
    auto add = [&](int row, int column, const WorkbookCell& cell) {
        if (!sheet.Add(row + 1, row + 1, column + 1, column + 1, cell))
            tooLarge = true;
    };
    while (!tooLarge && reader.Next(record)) {
        if (record.id == Bof) {
            ++depth;
            continue;
        }
        if (record.id == EndOfFile) {
            if (--depth == 0)
                break;
            continue;
        }
        if (depth != 1)
            continue;
        // Cell records start with row, column and style index at offsets 0, 2 and 4; the values
        // are read for every record but used only by cell records.
        const int row = record.U16(0);
        const int column = record.U16(2);
        const int xf = record.U16(4);
        // A string result comes in the record right after its formula; pendingColumn holds column
        // + 1 so that 0 means none is waiting.
        if (record.id == FormulaString) {
            if (pendingColumn > 0)
                add(pendingRow, pendingColumn - 1, WorkbookTextCell(text(record, 0)));
            pendingColumn = 0;
            continue;
        }
        // Any record except CONTINUE drops a waiting formula, so a string result never lands on
        // another formula's cell.
        if (record.id != Continue)
            pendingColumn = 0;
        switch (record.id) {
        case Row:
            if (record.U16(12) & 0x20) // zero height: hidden
                sheet.AddHiddenRows(row + 1, row + 1);
            break;
        case Number:
            add(row, column, number(record.F64(6), xf));
            break;
        case Rk:
            add(row, column, number(RkValue(record.U32(6)), xf));
            break;
        case MulRk: {
            // The last column is in the final two bytes; entries of 6 bytes, a style index and an
            // RK value, start at offset 4. An 18-byte record gives two cells.
            const int last = record.U16(record.size - 2);
            for (int c = column, at = 4; c <= last && at + 6 <= record.size - 2; ++c, at += 6)
                add(row, c, number(RkValue(record.U32(at + 2)), record.U16(at)));
            break;
        }
        case LabelSst: {
            const quint32 at = record.U32(6);
            if (at < m_sharedStrings.size())
                add(row, column, WorkbookTextCell(m_sharedStrings[at]));
            break;
        }
        case Label:
        case RString:
            add(row, column, WorkbookTextCell(text(record, 6)));
            break;
        case BoolErr:
            add(row, column,
                record.U8(7) ? WorkbookErrorCell(ErrorText(record.U8(6)))
                             : WorkbookBooleanCell(record.U8(6)));
            break;
        case Formula:
            // 0xFFFF at offset 12 marks a result that is no number, its kind given by the byte at
            // 6: 0 string in the next record, 1 boolean, 2 error, 3 empty.
            if (record.U16(12) != 0xFFFF) {
                add(row, column, number(record.F64(6), xf));
            } else if (record.U8(6) == 0) {
                pendingRow = row;
                pendingColumn = column + 1;
            } else if (record.U8(6) == 1) {
                add(row, column, WorkbookBooleanCell(record.U8(8)));
            } else if (record.U8(6) == 2) {
                add(row, column, WorkbookErrorCell(ErrorText(record.U8(8))));
            } else if (record.U8(6) == 3) {
                // An empty result; writers that do not calculate store their formulas so.
                WorkbookCell cell;
                cell.uncalculated = true;
                add(row, column, cell);
            }
            break;
        default:
            break;
        }
    }
    // An empty return means the sheet was read; a cut-short record walk also ends here without an
    // error.
    if (tooLarge)
        return WorkbookErrorText(WorkbookError::TooLarge, m_path,
                                 QStringLiteral("list „%1“ má více než %2 vyplněných buněk")
                                     .arg(sheetName)
                                     .arg(WorkbookSheet::kMaxCells));
    return QString();
}
