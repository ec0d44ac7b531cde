/*
 * Tests the sheet chooser dialog in four separate scopes, each building a fresh dialog from the
 * same two names. The load button accepts with the preselected row, a double-click accepts with
 * the clicked item, and the cancel button rejects with -1. An empty name list also gives -1, even
 * after load is clicked.
 */
#include "gui/widgets/CommandButton.h"
#include "gui/widgets/SheetChooserDialog.h"

#include <QListWidget>
#include <QtTest>

// The sheet chooser of the imports: "Načti", double-click and "Storno".
class TestSheetChooser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sheetChooserWindow() {
        const QStringList names{QStringLiteral("Souhrn"), QStringLiteral("Měření")};
        {
            SheetChooserDialog window(names, 1);
            QCOMPARE(window.windowTitle(), QStringLiteral("Transport dat"));
            QCOMPARE(window.List()->currentRow(), 1);
            QCOMPARE(window.LoadButton()->text(), QStringLiteral("Načti"));
            window.LoadButton()->click();
            QCOMPARE(window.result(), int(QDialog::Accepted));
            QCOMPARE(window.Chosen(), 1);
        }
        {
            SheetChooserDialog window(names, 1);
            QListWidgetItem* first = window.List()->item(0);
            window.List()->setCurrentItem(first);
            // The signal is emitted directly instead of simulating a mouse double-click; the
            // current item is set first, so both the current row and the clicked item are row 0.
            Q_EMIT window.List()->itemDoubleClicked(first);
            QCOMPARE(window.result(), int(QDialog::Accepted));
            QCOMPARE(window.Chosen(), 0);
        }
        {
            SheetChooserDialog window(names);
            QCOMPARE(window.CancelButton()->text(), QStringLiteral("Storno"));
            window.CancelButton()->click();
            QCOMPARE(window.result(), int(QDialog::Rejected));
            QCOMPARE(window.Chosen(), -1);
        }
        {
            SheetChooserDialog window({});
            window.LoadButton()->click();
            QCOMPARE(window.Chosen(), -1);
        }
    }
};

QTEST_MAIN(TestSheetChooser)
#include "tst_sheet_chooser.moc"
