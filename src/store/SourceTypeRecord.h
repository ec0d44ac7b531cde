#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// One row of SOURCE_O: a source type of the catalogue. Texts read Null as empty (IsNull tells
// them apart).
struct SourceTypeRecord {
    qint64 rowId = 0; // hidden row number that addresses the stored record; 0 for a new one

    std::optional<qint32> ID;
    QString S_type;
    QString S_typeS;
    QString ISO_clas;
    QString Nuclide;
    QString Code_M;
    QString N_test1;
    QString N_test2;
    QString N_test3;
    QString Live_W;
    QString Ch_form_Cz;
    QString Ch_form_En;
    QString F_form_Cz;
    QString F_form_En;
    QString Total_Dimension;
    QString Sealing_technique_Cz;
    QString Sealing_technique_En;
    QString Notes_Cz;
    QString Notes_En;

    QVariant Value(int column) const;
    QVariant Value(const QString& column) const;
    bool SetValue(int column, const QVariant& value);
    bool SetValue(const QString& column, const QVariant& value);
    bool IsNull(const QString& column) const;
    void SetNull(const QString& column);

    quint32 nullTexts = 0; // bit per column position: the text was Null
};
