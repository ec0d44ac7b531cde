#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The grid of a listing window: a header row and rows of texts, each column with its alignment.
// Filled in one go, so a year of certificates shows at once.
class ListingTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    ListingTableModel(const QStringList& header, const QList<Qt::Alignment>& alignments,
                      QObject* parent = nullptr);

    // Replaces every row; rows shorter than the header read as empty cells.
    void SetRows(QList<QStringList> rows);
    // `count` empty rows.
    void SetEmptyRows(int count);
    // Header only.
    void Clear() { SetRows({}); }
    // Appends rows to those shown.
    void AppendRows(const QList<QStringList>& rows);
    const QList<QStringList>& Rows() const { return m_rows; }
    const QStringList& Header() const { return m_header; }
    QString Text(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_header;
    QList<Qt::Alignment> m_alignments;
    QList<QStringList> m_rows;
};
