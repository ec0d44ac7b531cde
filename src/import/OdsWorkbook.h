#pragma once

#include "import/Workbook.h"

class WorkbookZip;

// An OpenDocument spreadsheet (.ods): sheet names at open, a sheet's cells from content.xml on demand.
class OdsWorkbook : public Workbook {
public:
    ~OdsWorkbook() override;
    static WorkbookOpenResult Open(const QString& path, std::unique_ptr<WorkbookZip> zip);

protected:
    QString ReadSheet(int index, WorkbookSheet& sheet) override;

private:
    explicit OdsWorkbook(const QString& path);
    WorkbookError ReadSheetNames(QString& detail);

    std::unique_ptr<WorkbookZip> m_zip;
};
