/*
 * Declares the period dialog. TodayFunction replaces the system date for the default dates and for
 * the last-year link, and an empty function falls back to QDate::currentDate. The accessors expose
 * the child widgets, which the constructor creates and parents to the dialog.
 */
#pragma once

#include <QDate>
#include <QDialog>
#include <functional>

class QDateEdit;
class QLabel;
class QProgressBar;
class CommandButton;

// The dialog "Období": copies the numbered certificates of a period into the program's own
// extract file "\DATABASE\CERTIFIKATY.MDB".
class PeriodExtractDialog : public QDialog {
    Q_OBJECT

public:
    using TodayFunction = std::function<QDate()>;

    PeriodExtractDialog(const QString& certificatesDatabase, const QString& programFolder,
                        QWidget* parent = nullptr, TodayFunction today = {});

    QDateEdit* FromDate() const { return m_from; }
    QDateEdit* ToDate() const { return m_to; }
    QLabel* ToLabel() const { return m_toLabel; }
    QProgressBar* Progress() const { return m_progress; }
    CommandButton* StartButton() const { return m_start; }
    CommandButton* CancelButton() const { return m_cancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Called for every date the dialog sets, so an injected clock covers both the initial period
    // and SetLastYear.
    QDate Today() const { return m_today ? m_today() : QDate::currentDate(); }
    void SetLastYear();
    void Start();

    QString m_certificatesDatabase;
    QString m_programFolder;
    TodayFunction m_today;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLabel* m_toLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    CommandButton* m_start = nullptr;
    CommandButton* m_cancel = nullptr;
};
