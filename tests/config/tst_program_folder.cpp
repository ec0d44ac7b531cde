/*
 * Tests how ProgramFolder::Choose picks the program folder from a command-line option, an
 * environment value, the executable's folder and a per-user folder, and records which source won
 * as a ProgramFolderOrigin. The rows from choose_data feed choose, which checks both the origin
 * and the folder. The other tests check that a linked install folder still counts as installed,
 * that a relative option is made absolute, that the per-user folder comes from XDG_DATA_HOME, and
 * that Apply feeds AppPaths and the Czech description.
 */
#include "config/AppPaths.h"
#include "config/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Registers the enum with QMetaType so QTest::addColumn and QFETCH can carry it through the test
// data table.
Q_DECLARE_METATYPE(ProgramFolderOrigin)

class TestProgramFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choose_data();
    void choose();
    void installedThroughLink();
    void perUserFolderFollowsXdg();
    void descriptionNamesFolderAndReason();
};

void TestProgramFolder::choose_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<ProgramFolderOrigin>("origin");

    // With no option, no environment value and an executable outside the install list, the
    // executable's own folder is used.
    QTest::newRow("built or copied program")
        << QString() << QString() << false << ProgramFolderOrigin::Executable;
    QTest::newRow("installed program") << QString() << QString() << true << ProgramFolderOrigin::PerUser;
    // The option wins even when an environment value is set and the program is installed.
    QTest::newRow("option before all")
        << u"/srv/telvar"_s << u"/env/telvar"_s << true << ProgramFolderOrigin::Option;
    QTest::newRow("option for a built program")
        << u"/srv/telvar"_s << QString() << false << ProgramFolderOrigin::Option;
    // When installed, an environment value still comes before the per-user folder.
    QTest::newRow("environment before per-user")
        << QString() << u"/env/telvar"_s << true << ProgramFolderOrigin::Environment;
}

void TestProgramFolder::choose() {
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(bool, installed);
    QFETCH(ProgramFolderOrigin, origin);

    QTemporaryDir bin;
    QTemporaryDir elsewhere;
    // Only bin.path() is in the install list passed below, so "installed" means the executable
    // folder is bin; for false it is the unrelated folder elsewhere, which gives the Executable
    // origin.
    const QString executable = installed ? bin.path() : elsewhere.path();
    const QString perUser = u"/home/operator/.local/share/TELVAR_CR"_s;
    // Arguments in order: option, environment value, executable folder, install folders, per-user
    // folder.
    const ProgramFolderChoice choice =
        ProgramFolder::Choose(option, environment, executable, {bin.path()}, perUser);
    QCOMPARE(choice.origin, origin);
    // Each origin maps to the input it came from, returned unchanged because these inputs are
    // already absolute; Executable yields the executable folder.
    const QString expected = origin == ProgramFolderOrigin::Option        ? option
                             : origin == ProgramFolderOrigin::Environment ? environment
                             : origin == ProgramFolderOrigin::PerUser     ? perUser
                                                                          : executable;
    QCOMPARE(choice.folder, expected);
}

void TestProgramFolder::installedThroughLink() {
    // /bin is a link to /usr/bin on merged systems: started as /bin/telvar it is still installed.
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(u"usr/bin"_s));
    // bin is a symbolic link to usr/bin; only usr/bin is listed as installed, so a PerUser result
    // shows that Choose resolves the link before comparing.
    QVERIFY(QFile::link(root.filePath(u"usr/bin"_s), root.filePath(u"bin"_s)));
    const ProgramFolderChoice choice = ProgramFolder::Choose(QString(), QString(), root.filePath(u"bin"_s),
                                                             {root.filePath(u"usr/bin"_s)}, u"/per/user"_s);
    QCOMPARE(choice.origin, ProgramFolderOrigin::PerUser);
    QCOMPARE(choice.folder, u"/per/user"_s);

    // A relative option is taken from the current folder.
    const ProgramFolderChoice relative =
        ProgramFolder::Choose(u"data/../program"_s, QString(), root.path(), {}, u"/per/user"_s);
    // "data/../program" collapses to "program" and is resolved against the current folder, not the
    // executable folder.
    QCOMPARE(relative.folder, QDir::current().absoluteFilePath(u"program"_s));
}

void TestProgramFolder::perUserFolderFollowsXdg() {
    QTemporaryDir data;
    // qgetenv returns a null array when the variable is unset, which is how the restore below
    // chooses between unsetting and putting back the old value.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    // The per-user folder is XDG_DATA_HOME with "/TELVAR_CR" appended.
    QCOMPARE(ProgramFolder::PerUserFolder(), data.path() + u"/TELVAR_CR"_s);
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}

void TestProgramFolder::descriptionNamesFolderAndReason() {
    // Apply sets the program folder globally, so AppPaths::ProgramFolder returns the applied
    // folder.
    ProgramFolder::Apply({u"/home/operator/.local/share/TELVAR_CR"_s, ProgramFolderOrigin::PerUser});
    QCOMPARE(AppPaths::ProgramFolder(), u"/home/operator/.local/share/TELVAR_CR"_s);
    // The description joins the folder with a reason text that depends on the origin.
    QCOMPARE(ProgramFolder::Description(), u"Programová složka: /home/operator/.local/share/TELVAR_CR "
                                           u"(nainstalovaný program, složka uživatele)"_s);
    ProgramFolder::Apply({u"/srv/telvar"_s, ProgramFolderOrigin::Environment});
    QVERIFY(ProgramFolder::Description().endsWith(u"(zadána proměnnou TELVAR_PROGRAM_FOLDER)"_s));
    // Resets the global choice to an empty Executable choice so the applied folders do not stay
    // set.
    ProgramFolder::Apply({QString(), ProgramFolderOrigin::Executable});
}

// Runs under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_program_folder.moc"
