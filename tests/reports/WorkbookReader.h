// Reading a written .xlsx back with an independent reader (openpyxl under Debian's Python):
// every cell with its type, value and number format.
#pragma once

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QVariant>

namespace WorkbookReader {

struct Cell {
    QString type;   // openpyxl data type: "s" text, "n" number, "d" date
    QVariant value; // text, double, or the date as "yyyy-mm-dd"
    QString format; // number format
};

// Cells by reference ("A1"); empty when the reader failed (*error says why).
inline QHash<QString, Cell> Read(const QString& path, QString* error = nullptr) {
    static const char* script = R"py(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
out = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is None:
            continue
        v = c.value
        if c.is_date:
            v = v.date().isoformat()
            t = "d"
        else:
            t = c.data_type
        out[c.coordinate] = {"type": t, "value": v, "format": c.number_format}
print(json.dumps({"sheets": len(wb.worksheets), "cells": out}))
)py";
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QString::fromUtf8(script), path});
    QHash<QString, Cell> cells;
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(process.readAllStandardError());
        return cells;
    }
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    const QJsonObject all = root.value(QStringLiteral("cells")).toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject c = it.value().toObject();
        cells.insert(it.key(), {c.value(QStringLiteral("type")).toString(),
                                c.value(QStringLiteral("value")).toVariant(),
                                c.value(QStringLiteral("format")).toString()});
    }
    return cells;
}

} // namespace WorkbookReader
