#pragma once

#include "import/Workbook.h"

#include <vector>

class WorkbookZip;

// An Office Open XML workbook (.xlsx, .xlsm) read part by part from its zip package.
class XlsxWorkbook : public Workbook {
public:
    ~XlsxWorkbook() override;
    static WorkbookOpenResult Open(const QString& path, std::unique_ptr<WorkbookZip> zip);

protected:
    QString ReadSheet(int index, WorkbookSheet& sheet) override;

private:
    explicit XlsxWorkbook(const QString& path);
    WorkbookError ReadWorkbookPart(const QString& part, QString& detail);
    WorkbookError ReadStyles(const QString& part, QString& detail);
    WorkbookError ReadSharedStrings(QString& detail);

    std::unique_ptr<WorkbookZip> m_zip;
    std::vector<QString> m_sheetParts; // empty for a sheet without cells (a chart sheet)
    std::vector<bool> m_dateStyles;    // by cell style index
    std::vector<bool> m_percentStyles; // by cell style index
    bool m_date1904 = false;
    QString m_sharedStringsPart;
    bool m_sharedStringsRead = false;
    std::vector<QString> m_sharedStrings;
};
