#pragma once

#include "gui/catalogues/CatalogueWindow.h"
#include "gui/catalogues/LimitedTextEdit.h"
#include "gui/widgets/CommandButton.h"
#include "store/Windows1250.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What the catalogue window tests share: the folder with the database path, list files, and
// clicking, typing and reading the windows' controls.
namespace CatalogueTest {

inline const QString kFailure = QStringLiteral("Chyba při práci s databází TYPE_of_SOURCE.MDB.");

// A fresh temporary folder and the source types database path in it (the file is not created).
inline void NewFolder(std::unique_ptr<QTemporaryDir>& dir, QString& db) {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    db = dir->filePath(QStringLiteral("TYPE_of_SOURCE.MDB"));
}

// Writes a list file (NUKLID.TAB, KUNDE.TAB) in Windows-1250 with CR LF line ends.
inline void WriteListFile(const QString& path, const QStringList& lines) {
    const Result<QByteArray> encoded =
        Windows1250::Encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QVERIFY(encoded);
    const QByteArray& bytes = encoded.value;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Enabled state of "Nový", "Uložit", "Změnit", "Zrušit", "Zavřít" as five digits.
inline QString States(const CatalogueWindow& form) {
    QString s;
    for (const CommandButton* b :
         {form.NewButton(), form.SaveButton(), form.ChangeButton(), form.DeleteButton(), form.CloseButton()})
        s += b->isEnabled() ? u'1' : u'0';
    return s;
}

inline void Click(QPushButton* button) {
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void ClickLine(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Replaces the editor's text key by key, as typed; the Czech letters need their text in the key event.
inline void Type(QWidget* editor, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
    else if (auto* edit = qobject_cast<LimitedTextEdit*>(editor))
        edit->selectAll();
    for (const QChar ch : text) {
        if (ch == u'\n')
            QTest::keyClick(editor, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Positions of a catalogue window in a main window's client area: when first brought up after being
// loaded minimised beside another window, and again after the user moved it and it was minimised.
inline QList<QPoint> PositionsInFrame(CatalogueWindow* window) {
    QMdiArea area;
    area.resize(2400, 1600);
    area.show();
    QMdiSubWindow* other = area.addSubWindow(new QWidget);
    other->setGeometry(0, 0, 300, 200);
    other->show();
    QMdiSubWindow* sub = area.addSubWindow(window);
    sub->showMinimized();
    sub->showNormal();
    QList<QPoint> positions{sub->pos()};
    sub->move(50, 40);
    sub->showMinimized();
    sub->showNormal();
    positions << sub->pos();
    return positions;
}

} // namespace CatalogueTest
