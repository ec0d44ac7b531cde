/*
 * Shows and edits the program's five configured locations, two database files and three folders,
 * as one labelled row per entry of kFields, and writes them to CERTI.INI only through "Nastav".
 * Each row's chooser opens from its "…" button or from a double-click that eventFilter catches on
 * the field. ChooseField fills a field from a file or folder chooser. Apply checks any server
 * database first and only then writes FieldValues and closes.
 */
#include "gui/main/PathsDialog.h"

#include "certificate/Prompt.h"
#include "config/AppPaths.h"
#include "config/SiteSetup.h"
#include "gui/widgets/DialogButtons.h"
#include "store/ServerLocation.h"
#include "store/ServerSchema.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace {
struct FieldSpec {
    const char* label;
    const char* chooserTitle;
    const char* filter; // empty for the folder choosers
};

// The rows in the order of AppPathValues indices: the entries at index 0 and 1 are database files
// with a filter in "desc|pattern" pairs, and the entries at 2 to 4 are folders. ChooseField relies
// on that split at index 2.
const FieldSpec kFields[AppPathValues::kCount] = {
    {"Databáze certifikátů :", "Nastavení cesty k databázi certifikátů",
     "Databáze certifikátů (*.MDB)|*.MDB|Všechny soubory (*.*)|*.*"},
    {"Databáze typů zářičů :", "Nastavení cesty k databázi typů zářičů",
     "Databáze typů zářičů (*.MDB)|*.MDB|Všechny soubory (*.*)|*.*"},
    {"Data výroba :", "Výběr adresáře pro data z výroby", ""},
    {"PDF :", "Výběr adresáře pro PDF soubory", ""},
    {"Files :", "Výběr adresáře pro pomocné soubry", ""},
};
} // namespace

PathsDialog::PathsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Cesty"));
    setWindowTitle(QStringLiteral("Cesty"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto* grid = new QGridLayout;
    for (int i = 0; i < AppPathValues::kCount; ++i) {
        auto* label = new QLabel(QString::fromUtf8(kFields[i].label));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* field = new QLineEdit;
        // Rows are named Text0 to Text4 and Browse0 to Browse4 by index, so tests and other code
        // can find a row's field and button by name.
        field->setObjectName(QStringLiteral("Text%1").arg(i));
        field->setMinimumWidth(460);
        field->installEventFilter(this);
        // A visible way to the chooser beside the double-click on the field.
        auto* browse = new QToolButton;
        browse->setObjectName(QStringLiteral("Browse%1").arg(i));
        browse->setText(QStringLiteral("…"));
        browse->setToolTip(QString::fromUtf8(kFields[i].chooserTitle));
        // The index is captured by value, so each button opens the chooser of its own row.
        connect(browse, &QToolButton::clicked, this, [this, i] { ChooseField(i); });
        grid->addWidget(label, i, 0);
        grid->addWidget(field, i, 1);
        grid->addWidget(browse, i, 2);
        m_fields.append(field);
    }
    m_set = DialogButtons::Create(QStringLiteral("Nastav"), QStringLiteral("cmdNastav"));
    m_cancel = DialogButtons::Create(QStringLiteral("Storno"), QStringLiteral("cmdStorno"));
    connect(m_set, &QPushButton::clicked, this, &PathsDialog::Apply);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = DialogButtons::Row({m_set, m_cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // With a fixed size constraint, the dialog takes the size its layout needs and cannot be
    // resized. This matches the fixed-size dialog hint set above.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The file is read again when the dialog opens. A read failure is only reported, and the
    // dialog still opens with whatever values AppPaths holds.
    if (const Status read = AppPaths::ReadCertiIni(); !read)
        Prompt::Current().Message(read.error, QStringLiteral("Cesty"), PromptIcon::Error);
    // An empty location is proposed from the program folder and the user's documents folder; it
    // is written only by "Nastav".
    const AppPathValues proposed = SiteSetup::DefaultValues(AppPaths::ProgramFolder());
    for (int i = 0; i < AppPathValues::kCount; ++i) {
        const QString value = AppPaths::Values().At(i);
        // Only an empty stored value is replaced by the proposal, so a configured location is
        // always shown as it was stored.
        m_fields[i]->setText(value.isEmpty() ? QDir::toNativeSeparators(proposed.At(i)) : value);
    }
}

AppPathValues PathsDialog::FieldValues() const {
    AppPathValues values;
    for (int i = 0; i < AppPathValues::kCount; ++i)
        values.SetAt(i, m_fields[i]->text());
    return values;
}

QString PathsDialog::QtFilter(const QString& pairs) {
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already names its pattern is kept as it is.
        filters << (parts[i].contains(QLatin1Char('('))
                        ? parts[i]
                        : parts[i] + QStringLiteral(" (") + pattern + QStringLiteral(")"));
    }
    return filters.join(QStringLiteral(";;"));
}

void PathsDialog::ChooseField(int index) {
    if (index < 0 || index >= AppPathValues::kCount)
        return;
    const QString title = QString::fromUtf8(kFields[index].chooserTitle);
    // The chooser starts from the value stored in AppPaths, not from text typed into the field
    // since the dialog opened.
    const QString start = AppPaths::Values().At(index);
    if (index < 2) {
        // Starts in the folder of the configured file with an empty file name; a cancelled choice
        // leaves the field as it was.
        const QFileInfo current(start);
        // An empty or folder value is used as it is. A file value is replaced by its containing
        // folder, so "C:\\DB\\CERT.MDB" starts the chooser in "C:\\DB".
        const QString folder = start.isEmpty() || current.isDir() ? start : current.path();
        const QString file =
            Prompt::Current().OpenFileName(title, folder, QtFilter(QString::fromUtf8(kFields[index].filter)));
        if (!file.isEmpty())
            m_fields[index]->setText(QDir::toNativeSeparators(file));
        return;
    }
    const QString chosen = Prompt::Current().FolderName(title, start);
    if (!chosen.isEmpty())
        m_fields[index]->setText(QDir::toNativeSeparators(chosen));
}

void PathsDialog::Apply() {
    // A database on a server is tried before it is kept; the dialog stays open to correct it.
    const char* const tables[] = {"PROTOCOL", "SOURCE_O"};
    for (int i = 0; i < 2; ++i) {
        const QString value = m_fields[i]->text();
        // A local file path is not checked here.
        if (!ServerLocation::IsServerUri(value))
            continue;
        const Status reachable = ServerSchema::CheckConnection(value, QString::fromLatin1(tables[i]));
        if (!reachable.Ok()) {
            Prompt::Current().Message(reachable.error, QStringLiteral("Cesty"), PromptIcon::Error);
            m_fields[i]->setFocus();
            // Returning before the write leaves CERTI.INI untouched and keeps the dialog open,
            // with the focus on the field that failed.
            return;
        }
    }
    if (const Status written = AppPaths::WriteCertiIni(FieldValues()); !written)
        Prompt::Current().Message(written.error, QStringLiteral("Cesty"), PromptIcon::Error);
    accept();
}

bool PathsDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    // Only the dialog's own path fields are handled. Any other watched object gets index -1 and
    // goes straight to the base filter.
    const int index = field ? int(m_fields.indexOf(field)) : -1;
    if (index >= 0) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            ChooseField(index);
            // The double-click is consumed, so the line edit never also gets it.
            return true;
        }
        if (event->type() == QEvent::FocusIn) // after the click that gave the focus
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}
