// Qt's standard dialogs speak Czech, with Czech dates and numbers, in a session whose locale is C
// or English: the program sets itself up as its main() does.
#include "gui/widgets/CzechTranslations.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <clocale>
#include <cstdio>

class TestCzechDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void systemLocaleIsCzech() {
        QCOMPARE(QLocale::system().language(), QLocale::Czech);
        QCOMPARE(QLocale::system().toString(1.5), QStringLiteral("1,5"));
        // Only Qt reads Czech: the C library and programs started later keep the session's locale.
        QCOMPARE(qgetenv("LC_ALL"), QByteArray("C"));
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
        char number[16];
        std::snprintf(number, sizeof number, "%.1f", 1.5);
        QCOMPARE(QByteArray(number), QByteArray("1.5"));
    }

    void fileDialogInCzech() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("CERTIFIKATY.MDB")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, 'x'));
        file.close();
        QFileDialog dialog(nullptr, QStringLiteral("Nastavení cesty k databázi certifikátů"), dir.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Zrušit"));
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text().remove(u'&'), QStringLiteral("Otevřít"));
        // The file list: Czech column captions, a Czech size and a Czech date.
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Název"));
        const QModelIndex index = model->index(file.fileName());
        QTRY_VERIFY(model->data(index.siblingAtColumn(3)).toString().size() > 0);
        const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
        QCOMPARE(model->data(index.siblingAtColumn(3)).toString(),
                 czech.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
        QVERIFY(model->data(index.siblingAtColumn(1)).toString().contains(QStringLiteral("2,9")));
        dialog.reject();
    }

    void calendarMonthsInCzech() {
        QDateEdit edit(QDate(2024, 1, 15));
        edit.setCalendarPopup(true);
        QCOMPARE(edit.calendarWidget()->locale().standaloneMonthName(1, QLocale::LongFormat),
                 QStringLiteral("leden"));
    }
};

int main(int argc, char* argv[]) {
    // A session in the C locale, as a service or a bare X session starts the program.
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    qunsetenv("LANGUAGE");
    CzechSystemLocale czechLocale;
    QApplication app(argc, argv);
    czechLocale.Apply();
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    if (!InstallCzechTranslations(app))
        qWarning("Qt's Czech translations are missing");
    TestCzechDialogs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_czech_dialogs.moc"
