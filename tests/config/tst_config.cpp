/*
 * Tests for the configuration layer: CERTI.INI read and written as five values by line position,
 * AppPaths holding those values for the run and joining backslash-style relative names, and the
 * JSON settings store with the certificate colour, admin mode and exit confirmation built on it.
 * initTestCase points XDG_CONFIG_HOME at a temporary folder before any SettingsStore call, and
 * init deletes that file and resets the colour and admin globals before every test function and
 * data row. AppPaths tests clear the shared program folder at their end. Values and List convert
 * between a QStringList and AppPathValues by index.
 */
#include "certificate/ScriptedPrompt.h"
#include "config/AdminMode.h"
#include "config/AppPaths.h"
#include "config/CertiIni.h"
#include "config/CertificateColour.h"
#include "config/ConfirmExit.h"
#include "config/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {
// "Žluťoučký kůň" in Windows-1250, written byte by byte so the test does not use the converter.
const QByteArray kCzechBytes("\x8Elu\x9Do\x75\xE8k\xFD k\xF9\xF2");
// The text kCzechBytes must decode to when read.
const QString kCzechText = QString::fromUtf8("Žluťoučký kůň");

// Appends end after every line, the last one included; chopped(2) on the result removes the final
// CRLF.
QByteArray Lines(const QList<QByteArray>& lines, const QByteArray& end = "\r\n") {
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + end;
    return out;
}

// Sets only the first list.size() slots; the remaining slots keep AppPathValues' defaults.
AppPathValues Values(const QStringList& list) {
    AppPathValues values;
    for (int i = 0; i < list.size(); ++i)
        values.SetAt(i, list.at(i));
    return values;
}

// Yields AppPathValues::kCount entries, one per slot in order, so it can be compared with a full
// expected list.
QStringList List(const AppPathValues& values) {
    QStringList list;
    for (int i = 0; i < AppPathValues::kCount; ++i)
        list << values.At(i);
    return list;
}

// True only when the file opens and every byte is written; an existing file is truncated.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns an empty array when the file cannot be opened, which a comparison treats like an empty
// file.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A Windows path used only as an application name in the settings store; settingsKeepNamesVerbatim
// checks that no such file is created.
const QString kColourApp = QStringLiteral("C:\\TELVAR_CR.INI");
const QString kColourSection = QStringLiteral("Konfigurace");
} // namespace

class TestConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void readCertiIni_data();
    void readCertiIni();
    void missingCertiIniGivesEmptyValues();
    void writeThenReadKeepsValuesAndBytes();
    void writeRefusesWhatCannotReadBack_data();
    void writeRefusesWhatCannotReadBack();
    void appPathsRereadClearsAndWriteKeepsValues();
    void joinRelativeName_data();
    void joinRelativeName();
    void databaseFolder();

    void settingsKeepNamesVerbatim();
    void brokenSettingsFileIsKeptAside();
    void colourAtStart_data();
    void colourAtStart();
    void colourSavedAsPlainDecimals();
    void adminMode_data();
    void adminMode();
    void confirmExit_data();
    void confirmExit();

private:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    void StoreColourTexts(const QStringList& texts);

    // m_configHome holds the settings file for the whole run; m_dir holds files written by
    // individual tests.
    QTemporaryDir m_configHome;
    QTemporaryDir m_dir;
};

void TestConfig::initTestCase() {
    QVERIFY(m_configHome.isValid());
    // Must be set before the first UserFilePath call; the next line checks that the store now
    // resolves inside the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome.path()));
    QVERIFY(SettingsStore::UserFilePath().startsWith(m_configHome.path()));
}

void TestConfig::init() {
    // Runs before every test function and data row: removing the settings file and resetting the
    // globals keeps rows such as colourAtStart's independent of one another.
    QFile::remove(SettingsStore::UserFilePath());
    CertificateColour::Current() = CertificateColour{};
    AdminMode::SetEnabled(false);
}

void TestConfig::readCertiIni_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    const QList<QByteArray> canonical{"[DATABAZE CERTIFIKATY]",
                                      "/data/CERTIFIKATY.MDB",
                                      "[DATABAZE TYPE_of_SOURCE]",
                                      "/data/TYPE_of_SOURCE.MDB",
                                      "[DATA VYROBA]",
                                      "/data/vyroba",
                                      "[TISK PDF]",
                                      "/data/pdf",
                                      "[FILES]",
                                      "/data/files"};
    // Values sit on every second line, starting with the second; headers are not checked, as the
    // following rows show.
    const QStringList all{"/data/CERTIFIKATY.MDB", "/data/TYPE_of_SOURCE.MDB", "/data/vyroba", "/data/pdf",
                          "/data/files"};

    QTest::newRow("canonical") << Lines(canonical) << all;
    // Any header text, wrong or blank, is skipped because only the position counts.
    QTest::newRow("misspelt headers")
        << Lines({"[DATABASE CERTIFICATES]", canonical[1], "[TYPY]", canonical[3], "xx", canonical[5],
                  "[FILES]", canonical[7], "[TISK PDF]", canonical[9]})
        << all;
    QTest::newRow("blank headers") << Lines({"", canonical[1], "", canonical[3], "", canonical[5], "",
                                             canonical[7], "", canonical[9]})
                                   << all;
    // LF-only line ends and a missing final line end read the same as CRLF.
    QTest::newRow("LF only") << Lines(canonical, "\n") << all;
    QTest::newRow("last line without end") << Lines(canonical).chopped(2) << all;
    // Only the first ten lines are read.
    QTest::newRow("lines beyond ten ignored") << Lines(canonical) + Lines({"[EXTRA]", "/other"}) << all;
    // mid(0, 7) keeps the first seven lines, whose values are the second, fourth and sixth, so the
    // last two values are empty.
    QTest::newRow("ends after seventh line")
        << Lines(canonical.mid(0, 7)) << QStringList{all[0], all[1], all[2], "", ""};
    // Three lines hold only the first value.
    QTest::newRow("ends after a header") << Lines(canonical.mid(0, 3)) << QStringList{all[0], "", "", "", ""};
    QTest::newRow("empty file") << QByteArray() << QStringList{"", "", "", "", ""};
    QList<QByteArray> emptyValue = canonical;
    emptyValue[5] = "";
    // An empty value line gives an empty third value without shifting the later ones.
    QTest::newRow("empty value line") << Lines(emptyValue) << QStringList{all[0], all[1], "", all[3], all[4]};
    QList<QByteArray> czech = canonical;
    // Leading and trailing spaces are kept, and the code-page bytes are decoded to kCzechText.
    czech[7] = "  /data/" + kCzechBytes + "/PDF soubory  ";
    QTest::newRow("Czech letters and spaces kept")
        << Lines(czech)
        << QStringList{all[0], all[1], all[2], "  /data/" + kCzechText + "/PDF soubory  ", all[4]};
}

void TestConfig::readCertiIni() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QVERIFY(WriteFile(Path("CERTI.INI"), bytes));
    const Result<AppPathValues> read = CertiIni::Read(Path("CERTI.INI"));
    // Reading succeeds in every row; short or empty files are not errors.
    QVERIFY(read);
    QCOMPARE(List(read.value), expected);
}

void TestConfig::missingCertiIniGivesEmptyValues() {
    const Result<AppPathValues> read = CertiIni::Read(Path("none/CERTI.INI"));
    QVERIFY(read);
    // A missing file is not an error: the result is all-default values, which AnyEmpty reports.
    QCOMPARE(read.value, AppPathValues{});
    QVERIFY(read.value.AnyEmpty());
}

void TestConfig::writeThenReadKeepsValuesAndBytes() {
    // An empty value, surrounding spaces, Czech letters and backslashes, all of which must survive
    // a write and a read.
    const AppPathValues values = Values({"/mnt/data/CERTIFIKATY.MDB", "/mnt/data/Typy " + kCzechText + ".MDB",
                                         "", " /home/operátor/PDF výstup ", "C:\\TELVAR\\FILES"});
    const Status written = CertiIni::Write(Path("CERTI.INI"), values);
    QVERIFY2(written, qPrintable(written.error));

    // Write always uses the canonical headers, writes the empty value as an empty line, ends every
    // line with CRLF and encodes in the same code page as kCzechBytes, not UTF-8.
    const QByteArray expected =
        Lines({"[DATABAZE CERTIFIKATY]", "/mnt/data/CERTIFIKATY.MDB", "[DATABAZE TYPE_of_SOURCE]",
               "/mnt/data/Typy " + kCzechBytes + ".MDB", "[DATA VYROBA]", "", "[TISK PDF]",
               " /home/oper\xE1tor/PDF v\xFDstup ", "[FILES]", "C:\\TELVAR\\FILES"});
    QCOMPARE(ReadFile(Path("CERTI.INI")), expected);

    const Result<AppPathValues> back = CertiIni::Read(Path("CERTI.INI"));
    QVERIFY(back);
    QCOMPARE(back.value, values);
}

void TestConfig::writeRefusesWhatCannotReadBack_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("errorPart");
    // A character the code page cannot hold, or a line break that would shift every later value,
    // makes Write fail with an error naming the character or the line end.
    QTest::newRow("outside the code page") << QString::fromUtf8("/data/日本") << QString::fromUtf8("日");
    QTest::newRow("line break") << QStringLiteral("/data\r\n/x") << QStringLiteral("konec řádku");
    QTest::newRow("lone LF") << QStringLiteral("/data\n/x") << QStringLiteral("konec řádku");
}

void TestConfig::writeRefusesWhatCannotReadBack() {
    QFETCH(QString, value);
    QFETCH(QString, errorPart);
    const QByteArray before = Lines({"h", "1", "h", "2", "h", "3", "h", "4", "h", "5"});
    QVERIFY(WriteFile(Path("CERTI.INI"), before));
    const Status written = CertiIni::Write(Path("CERTI.INI"), Values({"a", "b", value, "d", "e"}));
    QVERIFY(!written);
    QVERIFY2(written.error.contains(errorPart), qPrintable(written.error));
    // A refused write leaves the old file exactly as it was.
    QCOMPARE(ReadFile(Path("CERTI.INI")), before);
}

void TestConfig::appPathsRereadClearsAndWriteKeepsValues() {
    QTemporaryDir program;
    // CERTI.INI is looked up directly in the program folder.
    AppPaths::SetProgramFolder(program.path());
    QCOMPARE(AppPaths::CertiIniPath(), program.filePath("CERTI.INI"));

    const AppPathValues values = Values({"/a.MDB", "/b.MDB", "/c", "/d", "/e"});
    QVERIFY(AppPaths::WriteCertiIni(values));
    // Clear drops the values held in memory, so the read below must come from the file.
    AppPaths::Clear();
    QVERIFY(AppPaths::ReadCertiIni());
    QCOMPARE(AppPaths::Values(), values);
    // FilesFolder is the fifth value.
    QCOMPARE(AppPaths::FilesFolder(), "/e");
    QVERIFY(!AppPaths::AnyEmpty());

    QVERIFY(QFile::remove(program.filePath("CERTI.INI")));
    // Re-reading after the file is gone succeeds and empties the values rather than keeping the
    // old ones.
    QVERIFY(AppPaths::ReadCertiIni());
    QCOMPARE(AppPaths::Values(), AppPathValues{});

    // A program folder that cannot take the file: the values still hold for this run.
    QVERIFY(WriteFile(program.filePath("notafolder"), "x"));
    AppPaths::SetProgramFolder(program.filePath("notafolder"));
    const Status written = AppPaths::WriteCertiIni(values);
    // Write fails because the program folder is a plain file, yet the values are still set for
    // this run.
    QVERIFY(!written);
    QVERIFY(!written.error.isEmpty());
    QCOMPARE(AppPaths::Values(), values);
    // Resets the shared program folder and values so later tests start with none.
    AppPaths::SetProgramFolder(QString());
    AppPaths::Clear();
}

void TestConfig::joinRelativeName_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("expected");
    // Relative names use backslashes and begin with one; each row shows one joined to the folder
    // with a single separator.
    QTest::newRow("list file") << "/srv/files"
                               << "\\NUKLID.TAB"
                               << "/srv/files/NUKLID.TAB";
    QTest::newRow("letter case kept") << "/srv/files"
                                      << "\\UNIT.Tab"
                                      << "/srv/files/UNIT.Tab";
    QTest::newRow("sub-folder") << "/srv/files"
                                << "\\LOGO\\logo.jpg"
                                << "/srv/files/LOGO/logo.jpg";
    QTest::newRow("database extract") << "/opt/telvar"
                                      << "\\DATABASE\\CERTIFIKATY.MDB"
                                      << "/opt/telvar/DATABASE/CERTIFIKATY.MDB";
    // A trailing slash or the root folder does not give a doubled separator.
    QTest::newRow("trailing separator") << "/srv/files/"
                                        << "\\KUNDE.TAB"
                                        << "/srv/files/KUNDE.TAB";
    QTest::newRow("root folder") << "/"
                                 << "\\NAMELST.TAB"
                                 << "/NAMELST.TAB";
    QTest::newRow("spaces and Czech") << QString::fromUtf8("/srv/pomocné soubory") << "\\PODPISY\\Novák.jpg"
                                      << QString::fromUtf8("/srv/pomocné soubory/PODPISY/Novák.jpg");
}

void TestConfig::joinRelativeName() {
    QFETCH(QString, folder);
    QFETCH(QString, relative);
    QFETCH(QString, expected);
    // The expected path is converted to native separators, so Join must return them too.
    QCOMPARE(AppPaths::Join(folder, relative), QDir::toNativeSeparators(expected));
}

void TestConfig::databaseFolder() {
    QTemporaryDir program;
    AppPaths::SetProgramFolder(program.path());
    const QString folder = program.filePath("DATABASE");

    // Makes DATABASE under the program folder; a second call on the existing folder succeeds and
    // leaves its files alone.
    QVERIFY(AppPaths::EnsureDatabaseFolder());
    QVERIFY(QFileInfo(folder).isDir());

    QVERIFY(WriteFile(folder + "/CERTIFIKATY.MDB", "kept"));
    QVERIFY(AppPaths::EnsureDatabaseFolder());
    QCOMPARE(ReadFile(folder + "/CERTIFIKATY.MDB"), QByteArray("kept"));

    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(WriteFile(folder, "a file in the way"));
    // A plain file named DATABASE makes the call fail with an error naming the folder, and the
    // file is left intact.
    const Status folderMade = AppPaths::EnsureDatabaseFolder();
    QVERIFY(!folderMade);
    QVERIFY(folderMade.error.contains("DATABASE"));
    QCOMPARE(ReadFile(folder), QByteArray("a file in the way"));
    AppPaths::SetProgramFolder(QString());
}

void TestConfig::settingsKeepNamesVerbatim() {
    SettingsStore store;
    const Status stored = store.SetValue(kColourApp, kColourSection, "Color_RED", "12");
    QVERIFY2(stored, qPrintable(stored.error));
    // The backslash and slash spellings are distinct application names; neither is normalised to
    // the other.
    QVERIFY(store.SetValue("C:/TELVAR_CR.INI", kColourSection, "Color_RED", "99"));
    QVERIFY(store.SetValue("TELVAR_CR", "Properties", "adm", "1"));
    // Backslashes and slashes inside key names and values are stored as given.
    QVERIFY(store.SetValue("TELVAR_CR", "Properties", "a\\b/c", QString::fromUtf8("ž\\x")));

    // A fresh object on the same file sees the same names and texts.
    const SettingsStore again;
    QCOMPARE(again.Value(kColourApp, kColourSection, "Color_RED"), "12");
    QCOMPARE(again.Value("C:/TELVAR_CR.INI", kColourSection, "Color_RED"), "99");
    QCOMPARE(again.Value("TELVAR_CR", "Properties", "adm"), "1");
    QCOMPARE(again.Value("TELVAR_CR", "Properties", "a\\b/c"), QString::fromUtf8("ž\\x"));
    // A missing key returns the given default; with no default, a missing section gives a null
    // string.
    QCOMPARE(again.Value("TELVAR_CR", "Properties", "missing", "dflt"), "dflt");
    QCOMPARE(again.Value("TELVAR_CR", "Other", "adm"), QString());

    const QJsonObject root = QJsonDocument::fromJson(ReadFile(SettingsStore::UserFilePath())).object();
    // The JSON root has one key per application name, listed in sorted order as QJsonObject keys
    // are.
    QCOMPARE(root.keys(), QStringList({"C:/TELVAR_CR.INI", "C:\\TELVAR_CR.INI", "TELVAR_CR"}));
    // The Windows-style name is only a key: no file of that name is made.
    QVERIFY(!QFile::exists("C:\\TELVAR_CR.INI"));
}

void TestConfig::brokenSettingsFileIsKeptAside() {
    const QString path = SettingsStore::UserFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(WriteFile(path, "{ not json"));
    SettingsStore store;
    // A file that does not parse reads as empty, so the default comes back.
    QCOMPARE(store.Value("TELVAR_CR", "Properties", "adm", "none"), "none");
    const Status stored = store.SetValue("TELVAR_CR", "Properties", "adm", "1");
    QVERIFY2(stored, qPrintable(stored.error));
    QCOMPARE(store.Value("TELVAR_CR", "Properties", "adm"), "1");
    // Once a value has been stored, the unparseable content is found moved to a .broken file
    // beside the new one.
    QCOMPARE(ReadFile(path + ".broken"), QByteArray("{ not json"));
    // init removes only the main file, so the set-aside copy is deleted here.
    QVERIFY(QFile::remove(path + ".broken"));
}

// Stores the three colour keys, skipping any null text; an empty but non-null text is stored,
// which is how the empty texts row differs from nothing stored.
void TestConfig::StoreColourTexts(const QStringList& texts) {
    SettingsStore store;
    const QStringList keys{"Color_RED", "Color_GREEN", "Color_BLUE"};
    for (int i = 0; i < 3; ++i)
        if (!texts.at(i).isNull())
            QVERIFY(store.SetValue(kColourApp, kColourSection, keys.at(i), texts.at(i)));
}

void TestConfig::colourAtStart_data() {
    QTest::addColumn<QStringList>("stored"); // a null text: key missing
    QTest::addColumn<QList<int>>("expected");
    // reset says whether loading at start replaced the colour with the default 255, 200, 200 and
    // wrote it back; storedAfter is what the store then holds.
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QStringList>("storedAfter");
    const QString missing;
    const QStringList restored{"255", "200", "200"};
    QTest::newRow("nothing stored") << QStringList{missing, missing, missing} << QList<int>{255, 200, 200}
                                    << true << restored;
    QTest::newRow("stored colour") << QStringList{"10", "20", "30"} << QList<int>{10, 20, 30} << false
                                   << QStringList{"10", "20", "30"};
    // A zero component counts as invalid at start, so both 0, 0, 255 and 12, 0, 40 fall back to
    // the default.
    QTest::newRow("0,0,255 restored")
        << QStringList{"0", "0", "255"} << QList<int>{255, 200, 200} << true << restored;
    QTest::newRow("one zero") << QStringList{"12", "0", "40"} << QList<int>{255, 200, 200} << true
                              << restored;
    // Non-numbers and values outside 0 to 255 fall back as well, and one bad or missing key resets
    // all three.
    QTest::newRow("not numbers restored")
        << QStringList{"abc", "300", "-1"} << QList<int>{255, 200, 200} << true << restored;
    QTest::newRow("one missing restores all")
        << QStringList{"12", missing, "40"} << QList<int>{255, 200, 200} << true << restored;
    QTest::newRow("one unreadable restores all")
        << QStringList{"12", "30", "x7"} << QList<int>{255, 200, 200} << true << restored;
    // Surrounding spaces and leading zeros parse, and an accepted colour is not rewritten: the
    // texts stay as stored.
    QTest::newRow("spaces and leading zeros") << QStringList{" 7 ", "008", "255"} << QList<int>{7, 8, 255}
                                              << false << QStringList{" 7 ", "008", "255"};
    QTest::newRow("empty texts") << QStringList{"", "", ""} << QList<int>{255, 200, 200} << true << restored;
}

void TestConfig::colourAtStart() {
    QFETCH(QStringList, stored);
    QFETCH(QList<int>, expected);
    QFETCH(bool, reset);
    QFETCH(QStringList, storedAfter);
    StoreColourTexts(stored);
    // A colour that no row expects, so the check proves Current was overwritten.
    CertificateColour::Current() = CertificateColour{1, 2, 3};

    // Returns true when it fell back to the default.
    QCOMPARE(LoadCertificateColourAtStart(), reset);
    const CertificateColour& colour = CertificateColour::Current();
    QCOMPARE((QList<int>{colour.red, colour.green, colour.blue}), expected);

    // Reads through a new store, so what was written back is checked in the file.
    const SettingsStore store;
    const QStringList keys{"Color_RED", "Color_GREEN", "Color_BLUE"};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(store.Value(kColourApp, kColourSection, keys.at(i)), storedAfter.at(i));
}

void TestConfig::colourSavedAsPlainDecimals() {
    SettingsStore store;
    // Save writes plain decimal texts; Load reads them back with the zero included, unlike loading
    // at start, which resets a zero component.
    QVERIFY((CertificateColour{255, 9, 0}.Save(store)));
    QCOMPARE(store.Value(kColourApp, kColourSection, "Color_RED"), "255");
    QCOMPARE(store.Value(kColourApp, kColourSection, "Color_GREEN"), "9");
    QCOMPARE(store.Value(kColourApp, kColourSection, "Color_BLUE"), "0");
    CertificateColour loaded{1, 1, 1};
    loaded.Load(store);
    QCOMPARE(loaded, (CertificateColour{255, 9, 0}));
}

void TestConfig::adminMode_data() {
    QTest::addColumn<QString>("stored"); // null: no entry
    QTest::addColumn<bool>("expected");
    QTest::newRow("absent") << QString() << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("garbage") << "yes" << false;
    // Only the exact text 1 enables the mode; a trailing space does not, unlike colour texts.
    QTest::newRow("1 with space") << "1 " << false;
}

void TestConfig::adminMode() {
    QFETCH(QString, stored);
    QFETCH(bool, expected);
    SettingsStore store;
    if (!stored.isNull())
        QVERIFY(store.SetValue("TELVAR_CR", "Properties", "adm", stored));
    // Starts from the opposite state so LoadAtStart must set it.
    AdminMode::SetEnabled(!expected);
    // LoadAtStart without a store still sees the value just stored, so it reads the same settings
    // file.
    QCOMPARE(AdminMode::LoadAtStart(), expected);
    QCOMPARE(AdminMode::Enabled(), expected);

    // Storing the mode and reading it at the next start gives the same mode.
    QVERIFY(AdminMode::Save(store));
    // Save writes 1 or 0, so even a stored garbage text is replaced by one that reads back as the
    // same mode.
    QCOMPARE(store.Value("TELVAR_CR", "Properties", "adm"), expected ? "1" : "0");
    AdminMode::SetEnabled(!expected);
    QCOMPARE(AdminMode::LoadAtStart(store), expected);
}

void TestConfig::confirmExit_data() {
    QTest::addColumn<bool>("answerGiven");
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("ends");
    QTest::newRow("yes") << true << PromptAnswer::Yes << true;
    QTest::newRow("no") << true << PromptAnswer::No << false;
    // With no scripted answer the prompt gives its default, No; the answer column is unused in
    // this row.
    QTest::newRow("default is no") << false << PromptAnswer::No << false;
}

void TestConfig::confirmExit() {
    QFETCH(bool, answerGiven);
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, ends);
    ScriptedPrompt prompt;
    if (answerGiven)
        prompt.Answer(answer);
    // A colour with a zero component, which ConfirmExit must save as it stands.
    CertificateColour::Current() = CertificateColour{10, 0, 30};
    int splashClosed = 0;
    int shownWhenSplashClosed = -1;

    // The callback counts splash closes and records how many prompts had been shown at that
    // moment.
    QCOMPARE(ConfirmExit([&] {
                 ++splashClosed;
                 shownWhenSplashClosed = int(prompt.Shown().size());
             }),
             ends);

    // The splash is closed exactly once, before the prompt appears.
    QCOMPARE(splashClosed, 1);
    QCOMPARE(shownWhenSplashClosed, 0);
    QCOMPARE(prompt.Shown().size(), 1);
    const PromptMessage& message = prompt.Last()->message;
    QCOMPARE(message.text, QString::fromUtf8("Přejete si ukončit program TELVAR_CR ?"));
    QCOMPARE(message.title, QString::fromUtf8("Ukončení programu"));
    QCOMPARE(message.icon, PromptIcon::Question);
    QCOMPARE(message.buttons, PromptButtons::YesNo);
    // The question is a single Yes/No prompt with No preselected.
    QCOMPARE(message.defaultAnswer, PromptAnswer::No);

    // Whatever the answer, the current colour has been saved to the settings.
    const SettingsStore store;
    QCOMPARE(store.Value(kColourApp, kColourSection, "Color_RED"), "10");
    QCOMPARE(store.Value(kColourApp, kColourSection, "Color_GREEN"), "0");
    QCOMPARE(store.Value(kColourApp, kColourSection, "Color_BLUE"), "30");
}

// Runs with only a QCoreApplication; no window is needed.
QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
