#pragma once

#include "base/Result.h"
#include "store/CertificateStore.h"

#include <QString>
#include <QStringList>
#include <vector>

// What "Hledat" of the query search runs: the conditions (values bound when run) and the query
// text shown to the operator.
struct QuerySearchRun {
    std::vector<QueryCondition> conditions;
    QString text;
    QString error; // not empty: the query cannot run (unknown column, value unfit for its column)
};

// The conditions of the query search as the operator puts them together with "And", "New" and
// "Hledat". The text shown in the SQL field is the old engine's query text, for display only;
// what runs is the list of structured conditions, whose values the store binds by column type.
class QueryConditionBuilder {
public:
    // "=", "<>", ">", ">=", "<", "<=", "Like", in the order of the operator list.
    static const QStringList& Operators();
    // The quote mark around a value in the shown text: an apostrophe for text and date columns,
    // a blank for number columns.
    static QString QuoteFor(const QString& column);
    // The shown text of the whole table in ID order ("Vše").
    static QString AllText();
    // A stored value as the operator types it in a condition: dates "dd.mm.yyyy" (with the time
    // when it is not midnight), numbers with the user's decimal separator.
    static QString ValueText(const QVariant& value);

    // "And": adds the condition and returns the accumulated text to show; a condition that
    // cannot run is refused with a message and nothing changes.
    Result<QString> And(const QueryCondition& condition);
    // "New": forgets the accumulated conditions.
    void Clear();
    // "Hledat": the accumulated conditions when the SQL field shows something and conditions were
    // accumulated, otherwise the current condition alone (which also starts the next "And" anew).
    QuerySearchRun Search(const QueryCondition& current, bool sqlFieldEmpty);

    const QString& AccumulatedText() const { return m_text; }
    const std::vector<QueryCondition>& Conditions() const { return m_conditions; }
    int Count() const { return m_count; }

private:
    std::vector<QueryCondition> m_conditions;
    QString m_text;
    int m_count = 0; // conditions added since the last start
};

// Writes the column names one a line (CR LF, Windows-1250) to a file, replacing it.
Status WriteFieldList(const QString& path, const QStringList& columns);
