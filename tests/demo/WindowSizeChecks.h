/*
 * Checks the program's windows by geometry inside main windows of each size given at construction,
 * using a demo program folder laid out in a temporary folder. initTestCase sends the user config
 * folder to a temporary folder, sets the Czech locale, creates the demo folder, makes it the
 * program folder and reads its CERTI.INI, then waits until the device pixel ratio equals the
 * expected scale. windows runs once per size, from the rows made in windows_data, and
 * mainWindowPlacementIsKept saves and restores the main window's placement. Executables that
 * include this header construct it with their sizes and scale and pass it to QTest::qExec.
 */
#pragma once

#include "certificate/ScriptedPrompt.h"
#include "config/AppPaths.h"
#include "config/CertiIni.h"
#include "demo/DemoFolder.h"
#include "gui/editor/CertificateEditor.h"
#include "gui/editor/MeasurementGridView.h"
#include "gui/main/MainWindow.h"
#include "gui/main/WindowFactories.h"
#include "gui/widgets/CommandButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

// The program's windows on the demo folder inside main windows of given sizes (logical pixels):
// what they show is checked by geometry, so a window that is cut off or unreadable fails.
class WindowSizeChecks : public QObject {
    Q_OBJECT

public:
    // windows_data makes one row per size and mainWindowPlacementIsKept uses the first size, so
    // the list must not be empty.
    WindowSizeChecks(QList<QSize> sizes, double scale) : m_sizes(std::move(sizes)), m_scale(scale) {}

private:
    // Formats a rectangle for failure messages, e.g. QRect(10, 20, 300, 40) gives "10,20 300x40".
    static QString Text(const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    // The widget's rectangle in the coordinates of `ancestor`.
    static QRect In(const QWidget* widget, const QWidget* ancestor) {
        // mapTo needs `ancestor` to be a parent of `widget` at some level.
        return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
    }

    QList<QSize> m_sizes;
    double m_scale;
    // XDG_CONFIG_HOME points here, so anything stored in the user's config folder lands in a
    // folder removed with this object.
    QTemporaryDir m_configHome;
    QTemporaryDir m_program;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_configHome.isValid() && m_program.isValid());
        // encodeName gives the path in the local file name encoding that the environment expects.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome.path()));
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        QString error;
        QVERIFY2(CreateDemoFolder(m_program.filePath(QStringLiteral("demo")), error), qPrintable(error));
        AppPaths::SetProgramFolder(m_program.filePath(QStringLiteral("demo")));
        const Status read = AppPaths::ReadCertiIni();
        QVERIFY2(read, qPrintable(read.error));
        // Retried until its timeout, because the ratio comes from the scale factor set before
        // QApplication was made.
        QTRY_COMPARE(qApp->devicePixelRatio(), m_scale);
    }

    void windows_data() {
        QTest::addColumn<QSize>("size");
        for (const QSize& size : m_sizes)
            QTest::addRow("%dx%d", size.width(), size.height()) << size;
    }

    void windows() {
        QFETCH(QSize, size);
        ScriptedPrompt prompt;
        MainWindow frame;
        RegisterProgramWindows(frame);
        frame.resize(size);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.ShowWindow(WindowKind::CertificateEditor, MainWindow::WindowSize::Maximized);
        auto* editor = qobject_cast<CertificateEditor*>(frame.LoadedWindow(WindowKind::CertificateEditor));
        QVERIFY(editor);
        // Lets pending layout and resize events run before any geometry is read.
        QApplication::processEvents();
        const QRect area = frame.MdiArea()->viewport()->rect();

        // The editor fills the area, or keeps its least size and scrolls to every part of it.
        auto* scroller = qobject_cast<QScrollArea*>(editor->parentWidget()->parentWidget());
        QVERIFY(scroller);
        const QSize viewport = scroller->viewport()->size();
        // E.g. a viewport 800 wide and a minimum width of 1000 give an editor 1000 wide and a
        // horizontal scroll range of 200.
        QCOMPARE(editor->width(), qMax(viewport.width(), editor->minimumWidth()));
        QCOMPARE(editor->height(), qMax(viewport.height(), editor->minimumHeight()));
        QCOMPARE(scroller->horizontalScrollBar()->maximum(), qMax(0, editor->width() - viewport.width()));
        QCOMPARE(scroller->verticalScrollBar()->maximum(), qMax(0, editor->height() - viewport.height()));
        // The whole scroll area must lie within the MDI area's viewport.
        QVERIFY(
            area.contains(QRect(scroller->mapTo(frame.MdiArea()->viewport(), QPoint()), scroller->size())));

        // Nothing sticks out of the editor; the buttons never cover the grid, also raised.
        for (bool large : {false, true}) {
            if (editor->IsLargeGrid() != large)
                editor->ToggleLargeGrid();
            const QRect grid = In(editor->Grid(), editor);
            QVERIFY2(editor->rect().contains(grid), qPrintable(Text(grid)));
            // The grid must have room for at least three lines of text.
            QVERIFY(grid.height() >= 3 * editor->fontMetrics().height());
            // Buttons 0 to 11; a null or hidden button is skipped.
            for (int index = 0; index <= 11; ++index)
                if (CommandButton* button = editor->CommandButtonAt(index); button && button->isVisible())
                    QVERIFY2(!In(button, editor).intersects(grid),
                             qPrintable(QStringLiteral("button %1 over the grid").arg(index)));
        }
        // The loop ends with the large grid, so one toggle brings back the normal one.
        editor->ToggleLargeGrid();

        // Every list entry is readable whole, however narrow the list.
        auto* list = editor->findChild<QListView*>(QStringLiteral("List1"));
        QVERIFY(list && list->model()->rowCount() > 0);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            const QString text = index.data().toString();
            const int width = list->fontMetrics().horizontalAdvance(text);
            // Both the list's grid cell and the entry's own rectangle must be wider than the text,
            // or the entry would be cut off.
            QVERIFY2(list->gridSize().width() > width && list->visualRect(index).width() > width,
                     qPrintable(text));
        }

        // Read-only fields look read-only; editable ones do not.
        QLineEdit* order = editor->OrderField();
        // The application palette for a QLineEdit gives the base colour of an editable field, used
        // as the reference.
        const QColor editable = QApplication::palette(order).color(QPalette::Base);
        QVERIFY(order->isReadOnly());
        QVERIFY(order->palette().color(QPalette::Base) != editable);
        QVERIFY(editor->NoteField()->palette().color(QPalette::Base) != editable);
        // Unlocking makes the order field editable, so its base colour must match the reference
        // again.
        editor->UnlockEditor();
        QCOMPARE(order->palette().color(QPalette::Base), editable);

        // One-line fields show the start of a long text; the drop-down is as wide as its longest entry.
        Certificate value = editor->Value();
        value.customer = QStringLiteral("Masarykův onkologický ústav, Žlutý kopec 7, 656 53 Brno");
        value.order = QStringLiteral("OBJ-2026/000123456789");
        value.sealingTechnique =
            QStringLiteral("svařeno laserem do pouzdra z nerezové oceli AISI 316L, dvojitý obal");
        editor->SetValue(value);
        // A visible, unfocused field with text must have its cursor at 0, which shows the start of
        // the text.
        for (QLineEdit* field : editor->findChildren<QLineEdit*>())
            if (field->isVisible() && !field->text().isEmpty() && !field->hasFocus())
                QVERIFY2(field->cursorPosition() == 0,
                         qPrintable(field->objectName() + u' ' + field->text()));
        auto* customer = editor->findChild<QComboBox*>(QStringLiteral("customer"));
        QVERIFY(customer && customer->isEnabled());
        int longest = 0;
        for (int i = 0; i < customer->count(); ++i)
            longest = qMax(longest, customer->view()->fontMetrics().horizontalAdvance(customer->itemText(i)));
        // Makes sure the popup check below means something: the longest entry is wider than half
        // the combo box.
        QVERIFY(longest > customer->width() / 2);
        customer->showPopup();
        // The popup opens asynchronously, so its visibility is polled.
        QTRY_VERIFY(customer->view()->isVisible());
        QVERIFY2(
            customer->view()->viewport()->width() >= longest,
            qPrintable(QStringLiteral("%1 < %2").arg(customer->view()->viewport()->width()).arg(longest)));
        customer->hidePopup();
        editor->LockEditor();

        // The customers window opens big enough for its list, inside the main window.
        frame.ShowWindow(WindowKind::Customers, MainWindow::WindowSize::Normal);
        QApplication::processEvents();
        QMdiSubWindow* customers = frame.SubWindow(WindowKind::Customers);
        QVERIFY(customers);
        QVERIFY2(area.contains(customers->geometry()), qPrintable(Text(customers->geometry())));
        const QWidget* catalogue = frame.LoadedWindow(WindowKind::Customers);
        // The size hint is limited to the area less a 40 by 60 margin, e.g. a hint of 900x700 in a
        // 1000x600 area gives 900x540.
        const QSize wanted = catalogue->sizeHint().boundedTo(area.size() - QSize(40, 60));
        QVERIFY2(customers->width() >= wanted.width() && customers->height() >= wanted.height(),
                 qPrintable(Text(customers->geometry())));
        // The window is either wider than 400 or exactly as wide as the area.
        QVERIFY(customers->width() > 400 || customers->width() == area.width());
        QCOMPARE(prompt.Shown().size(), 0);
    }

    void mainWindowPlacementIsKept() {
        // Placed 40,30 from the origin and smaller than the first size, e.g. 1366x768 gives
        // 1266x688.
        const QRect placed(40, 30, m_sizes.first().width() - 100, m_sizes.first().height() - 80);
        {
            MainWindow frame;
            frame.setGeometry(placed);
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            // Saved while the window is shown; the scope then destroys it before a new one
            // restores.
            frame.SaveWindowPlacement();
        }
        MainWindow again;
        // A fresh window reads back the saved placement; only its size is compared.
        QVERIFY(again.RestoreWindowPlacement());
        QCOMPARE(again.size(), placed.size());
    }
};
