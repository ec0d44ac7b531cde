#pragma once

#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <vector>

// Hides a window's command buttons while one command runs and shows them again afterwards, so that
// no second command can start in between (a message box runs its own event loop).
class CommandButtonsHidden {
public:
    explicit CommandButtonsHidden(std::initializer_list<QWidget*> buttons) {
        for (QWidget* button : buttons) {
            m_buttons.emplace_back(button);
            button->hide();
        }
    }
    ~CommandButtonsHidden() {
        for (const QPointer<QWidget>& button : m_buttons) {
            if (button)
                button->show();
        }
    }
    CommandButtonsHidden(const CommandButtonsHidden&) = delete;
    CommandButtonsHidden& operator=(const CommandButtonsHidden&) = delete;

private:
    std::vector<QPointer<QWidget>> m_buttons;
};
