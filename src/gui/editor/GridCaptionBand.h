#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

// The caption band above the measurement grid (Grid2): one row of group captions, each a share
// of the band's width; a click on it toggles the large grid.
class GridCaptionBand : public QWidget {
    Q_OBJECT

public:
    explicit GridCaptionBand(QWidget* parent = nullptr);

    // Captions (each ending with a carriage return) and their parts of widthParts.
    void SetColumns(const QStringList& captions, const QList<int>& parts, int widthParts);
    const QStringList& Captions() const { return m_captions; }
    QList<int> Widths() const;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_captions;
    QList<int> m_parts;
    int m_widthParts = 1;
};
