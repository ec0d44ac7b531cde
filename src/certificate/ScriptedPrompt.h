#pragma once

#include "certificate/Prompt.h"

#include <QList>
#include <variant>

// A prompt for tests: records everything shown and answers from a queue.
// While it lives it is the current prompt. An unanswered message box takes its default
// button; an unanswered text, file or list prompt is cancelled.
class ScriptedPrompt : public Prompt {
public:
    enum class Kind { Message, Input, OpenFile, SaveFile, Folder, Choose };
    struct Record {
        Kind kind = Kind::Message;
        PromptMessage message; // for Message; title also used for the other kinds
        QString detail;        // label, start folder or path of the other kinds
        QString filter;
        QStringList items;
        int current = -1;
    };

    ScriptedPrompt();
    ~ScriptedPrompt() override;
    ScriptedPrompt(const ScriptedPrompt&) = delete;
    ScriptedPrompt& operator=(const ScriptedPrompt&) = delete;

    // Queue the next answers, in the order the prompts will come.
    void Answer(PromptAnswer answer) { m_answers.append(answer); }
    void AnswerText(const QString& text) { m_answers.append(text); } // input, file or folder
    void AnswerCancel() { m_answers.append(Cancelled{}); }
    void AnswerChoice(int position) { m_answers.append(position); }

    const QList<Record>& Shown() const { return m_shown; }
    QStringList MessageTexts() const;
    const Record* Last() const { return m_shown.isEmpty() ? nullptr : &m_shown.last(); }
    int PendingAnswers() const { return int(m_answers.size()); }
    void Clear() {
        m_shown.clear();
        m_answers.clear();
    }

    PromptAnswer Show(const PromptMessage& message) override;
    bool InputText(const QString& title, const QString& label, QString& value) override;
    QString OpenFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& path, const QString& filter) override;
    QString FolderName(const QString& title, const QString& folder) override;
    int ChooseItem(const QString& title, const QStringList& items, int current) override;

private:
    struct Cancelled {};
    using Answer_t = std::variant<PromptAnswer, QString, int, Cancelled>;
    bool TakeText(QString& text);

    Prompt* m_previous = nullptr;
    QList<Record> m_shown;
    QList<Answer_t> m_answers;
};
