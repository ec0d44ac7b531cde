#pragma once

#include "import/Workbook.h"

#include <QByteArray>

#include <vector>

// An Excel 5 to 2003 workbook (.xls, BIFF5 and BIFF8): sheet names, shared strings and formats at
// open, a sheet's cells on demand; every record is checked against its length.
class XlsWorkbook : public Workbook {
public:
    ~XlsWorkbook() override;
    static WorkbookOpenResult Open(const QString& path);

protected:
    QString ReadSheet(int index, WorkbookSheet& sheet) override;

private:
    explicit XlsWorkbook(const QString& path);
    WorkbookError ReadGlobals(QString& detail);
    void ReadSharedStrings(qsizetype& position);
    QString Text8(const char* data, int size) const;
    bool IsDateStyle(int xf) const;
    bool IsPercentStyle(int xf) const;

    QByteArray m_stream;
    bool m_biff8 = true;
    int m_codepage = 1252;
    bool m_date1904 = false;
    std::vector<QString> m_sharedStrings;
    std::vector<int> m_styleFormats;   // number format id by cell style index
    std::vector<int> m_dateFormats;    // custom format ids that show dates
    std::vector<int> m_percentFormats; // custom format ids that show percentages
    std::vector<quint32> m_sheetOffsets;
};
