#pragma once

#include "config/CertiIni.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The paths dialog "Cesty": the five configured locations, written to CERTI.INI by "Nastav".
class PathsDialog : public QDialog {
    Q_OBJECT

public:
    // Re-reads CERTI.INI into AppPaths and shows the five values.
    explicit PathsDialog(QWidget* parent = nullptr);

    QLineEdit* Field(int index) const { return m_fields.value(index); }
    QPushButton* SetButton() const { return m_set; }
    QPushButton* CancelButton() const { return m_cancel; }
    AppPathValues FieldValues() const;

    // The double-click of a field: file chooser for fields 0 and 1, folder chooser for 2 to 4.
    void ChooseField(int index);
    // "Nastav": takes the five values for this run, writes CERTI.INI and closes. A database given as a
    // server URI is connected to first; when that fails the reason is shown and nothing is saved.
    void Apply();

    // "desc|pattern|desc|pattern" as a Qt file dialog filter "desc (pattern);;desc (pattern)".
    static QString QtFilter(const QString& pairs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QLineEdit*> m_fields;
    QPushButton* m_set = nullptr;
    QPushButton* m_cancel = nullptr;
};
