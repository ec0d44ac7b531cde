#pragma once

#include "store/CertificateStore.h"
#include "store/Database.h"

#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class CommandButton;

// The quick search "Hledej": narrows the editor's certificate list to the certificates whose
// chosen field contains a text, or shows all certificates again. Modeless, above the other
// windows, without a close box of its own.
class QuickSearchWindow : public QWidget {
    Q_OBJECT

public:
    // Shows found certificates in the editor (never called with an empty list).
    using ResultsHook = std::function<void(std::vector<CertificateListEntry> entries)>;
    // Shows all certificates in the editor, in ID_m order.
    using AllHook = std::function<void()>;

    explicit QuickSearchWindow(const QString& certificatesDatabase, QWidget* parent = nullptr);

    void SetResultsHook(ResultsHook hook) { m_results = std::move(hook); }
    void SetAllHook(AllHook hook) { m_all = std::move(hook); }

    QComboBox* CriterionList() const { return m_criterion; }
    QLineEdit* ValueField() const { return m_value; }
    CommandButton* SearchButton() const { return m_search; }
    CommandButton* AllButton() const { return m_allButton; }
    CommandButton* CloseButton() const { return m_close; }

private:
    void Search();
    void ShowAll();

    Database m_db;
    CertificateStore m_store;
    ResultsHook m_results;
    AllHook m_all;
    QComboBox* m_criterion = nullptr;
    QLineEdit* m_value = nullptr;
    CommandButton* m_search = nullptr;
    CommandButton* m_allButton = nullptr;
    CommandButton* m_close = nullptr;
};
