#pragma once

#include "gui/widgets/CommandButton.h"

#include <QHBoxLayout>

#include <initializer_list>

// The command buttons of the small dialogs: a button of the common width, and the row that puts
// the buttons at its right end.
namespace DialogButtons {

inline CommandButton* Create(const QString& caption, const QString& objectName) {
    auto* button = new CommandButton(caption);
    button->setObjectName(objectName);
    button->setMinimumWidth(90);
    return button;
}

inline QHBoxLayout* Row(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

} // namespace DialogButtons
