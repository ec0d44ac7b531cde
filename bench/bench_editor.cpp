// Opening the certificate editor on a large certificates file: list of every certificate and the
// last one shown.
//   bench_editor --db FILE [--runs N] [--shot PICTURE]
// FILE is a certificates database (bench_store --db FILE makes one with 100,000 certificates).

#include "gui/editor/CertificateEditor.h"
#include "store/DatabaseCreation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString dbPath;
    int runs = 3;
    QString shot; // a picture of the opened editor, to look at its layout
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--db"_qs && i + 1 < args.size())
            dbPath = args[++i];
        else if (args[i] == u"--runs"_qs && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
        else if (args[i] == u"--shot"_qs && i + 1 < args.size())
            shot = args[++i];
    }
    if (dbPath.isEmpty() || !QFileInfo::exists(dbPath)) {
        std::fprintf(stderr, "usage: bench_editor --db FILE (an existing certificates database)\n");
        return 1;
    }
    QTemporaryDir dir;
    CertificateEditor::Settings settings;
    settings.certificatesDatabase = dbPath;
    settings.sourceTypesDatabase = dir.filePath(QStringLiteral("TYPE_of_SOURCE.MDB"));
    settings.filesFolder = dir.path();
    DatabaseCreation::CreateSourceTypesDatabase(settings.sourceTypesDatabase);

    std::vector<qint64> times;
    int count = 0;
    QString shown;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        CertificateEditor editor(settings);
        editor.resize(1280, 740);
        editor.show();
        QApplication::processEvents();
        times.push_back(timer.elapsed());
        count = editor.ListModel()->Count();
        shown = editor.Value().number + editor.Value().numberYear;
        if (!shot.isEmpty() && run == 0) {
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 500)
                QApplication::processEvents();
            editor.grab().save(shot);
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("certificates: %d, shown: %s\n", count, qPrintable(shown));
    std::printf("editor_open_100k_ms: %lld (median of %d runs, fastest %lld)\n", times[times.size() / 2],
                runs, times.front());
    return 0;
}
