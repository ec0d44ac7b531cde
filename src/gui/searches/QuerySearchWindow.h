#pragma once

#include "reports/QueryConditionBuilder.h"
#include "store/CertificateStore.h"
#include "store/Database.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QListView;
class QPlainTextEdit;
class QStringListModel;
class CommandButton;

// The query search "Hledání ...": conditions on any column of the certificates put together from
// a field, an operator and a value, the query text they make, the certificate numbers found, and
// showing one of them in the editor. Modeless, above the other windows.
class QuerySearchWindow : public QWidget {
    Q_OBJECT

public:
    // Shows the certificate of this number in the editor; false when the editor's certificates
    // do not hold it.
    using ShowHook = std::function<bool(const QString& number)>;

    // fieldListFile: FIELD.TAB in the program folder, written at each opening.
    QuerySearchWindow(const QString& certificatesDatabase, const QString& fieldListFile,
                      QWidget* parent = nullptr);

    void SetShowHook(ShowHook hook) { m_show = std::move(hook); }

    QComboBox* FieldList() const { return m_field; }
    QComboBox* OperatorList() const { return m_operator; }
    QComboBox* ValueList() const { return m_value; }
    QPlainTextEdit* SqlText() const { return m_sql; }
    QListView* ResultList() const { return m_results; }
    QStringList Results() const;
    QString SelectedResult() const;
    CommandButton*
    Button(const QString& name) const; // "and", "new", "search", "values", "show", "all", "close"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open(const QString& fieldListFile);
    QueryCondition CurrentCondition() const;
    void AddCondition();
    void NewConditions();
    void Search();
    void FillPossibleValues();
    void ShowSelected();
    void ShowAll();
    // Lists the certificate numbers and selects the first.
    void ListNumbers(const std::vector<CertificateListEntry>& entries);

    Database m_db;
    CertificateStore m_store;
    QueryConditionBuilder m_conditions;
    ShowHook m_show;
    QComboBox* m_field = nullptr;
    QComboBox* m_operator = nullptr;
    QComboBox* m_value = nullptr;
    QPlainTextEdit* m_sql = nullptr;
    QListView* m_results = nullptr;
    QStringListModel* m_numbers = nullptr;
};
