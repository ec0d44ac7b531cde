/*
 * Builds the label window: a column of line edits, one per label field, next to a white box that
 * mimics the printed label with the same captions, the current values, the warning text, the logo
 * and a trefoil. The entries and the mock-up are kept apart. Propose writes only the entries. Fill
 * reads them into m_label through PackageLabel::FromEntries, and ShowMockup repaints the box from
 * m_label. Print and PrintPdf therefore output what was last filled, not what is currently typed.
 * Print goes through the replaceable step m_printDialog, and PrintPdf asks for a file and hands
 * m_label to PackageLabel::WritePdf. Both report failure in a message box and success in the
 * status bar.
 */
#include "gui/reports/PackageLabelWindow.h"

#include "certificate/Prompt.h"
#include "document/ImageLoading.h"
#include "document/PageContext.h"
#include "gui/widgets/CommandButton.h"
#include "gui/widgets/MainFrame.h"
#include "store/PathJoin.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Qt's own print dialog shows its page range box ("Pages" with a free range) whatever the options
// say; for a label it is hidden each time the dialog is shown.
class CopiesOnly : public QObject {
public:
    // Runs on every Show event, so the range box found by its object name is hidden each time the
    // dialog appears. When no child has that name, nothing is changed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* range = watched->findChild<QWidget*>(QStringLiteral("gbPrintRange")))
                range->hide();
        // The event is never consumed, so the dialog still appears normally.
        return QObject::eventFilter(watched, event);
    }
};

// Returns false without showing a dialog when the printer list is empty, after a warning that
// points to PDF. Otherwise it returns true only when the user accepts. The printer is taken by
// reference, so the printer and copies chosen in the dialog stay in it for Print.
bool ShowPrintDialog(const QStringList& printers, QPrinter& printer, QWidget* parent) {
    if (printers.isEmpty()) {
        Prompt::Current().Message(
            QStringLiteral("Není nainstalována žádná tiskárna. Štítek lze uložit do PDF."),
            PackageLabelWindow::Title(), PromptIcon::Warning);
        return false;
    }
    // A label is one page: the dialog offers the printer and the number of copies only.
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("labelPrintDialog"));
    // Turning off selection, print-to-file and current-page leaves the dialog with little more
    // than the printer and the number of copies.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // With both the limits and the range at 1..1, any page range the dialog still offers can only
    // be page 1.
    dialog.setMinMax(1, 1);
    dialog.setFromTo(1, 1);
    // After the page numbers, which offer a range again.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // exec blocks until the dialog closes, so this stack object outlives every Show event the
    // dialog receives.
    CopiesOnly copiesOnly;
    dialog.installEventFilter(&copiesOnly);
    if (auto* range = dialog.findChild<QWidget*>(QStringLiteral("gbPrintRange")))
        range->setEnabled(false); // should it show again all the same
    return dialog.exec() == QDialog::Accepted;
}

// Draws the trefoil path in black, antialiased, into a transparent square pixmap `side` pixels
// wide. The path's bounding box is stretched to fill the square, so a box that is not square
// distorts the shape.
QPixmap TrefoilPixmap(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = PackageLabel::TrefoilBox();
    // The translate is applied to points before the scale. For example, a box 100 wide starting at
    // x 20, with side 50, gives a scale of 0.5, and a point at x 120 lands at (120 - 20) * 0.5 =
    // 50, the right edge.
    painter.scale(side / box.width(), side / box.height());
    painter.translate(-box.topLeft());
    painter.fillPath(PackageLabel::TrefoilPath(), Qt::black);
    return pixmap;
}

} // namespace

// The default printer names come from QPrinterInfo. They are read each time the default dialog
// step runs, not once here.
PackageLabelWindow::PackageLabelWindow(const Settings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_settings(settings),
      m_label(PackageLabel::InitialLabel()), m_printer(std::make_unique<QPrinter>()),
      m_printerNames([] { return QPrinterInfo::availablePrinterNames(); }) {
    // The lambda reads m_printerNames at call time, so a list installed later through
    // SetPrinterNames still reaches the default dialog.
    m_printDialog = [this](QPrinter& printer, QWidget* owner) {
        return ShowPrintDialog(m_printerNames(), printer, owner);
    };
    setObjectName(QStringLiteral("PackageLabelWindow"));
    setWindowTitle(Title());
    // When the logo file fails to load, m_logo stays a null image. The label then carries no logo,
    // and the mock-up shows none.
    const LoadedImage logo =
        LoadImageFile(JoinRelative(settings.filesFolder, QStringLiteral("\\LOGO\\logo.jpg")));
    if (logo.Ok())
        m_logo = logo.picture;
    // The initial label gets the logo before the first ShowMockup, so the logo is there from the
    // start.
    m_label.logo = m_logo;

    auto* entries = new QGridLayout;
    auto* mockup = new QFrame(this);
    mockup->setObjectName(QStringLiteral("mockup"));
    mockup->setFrameShape(QFrame::Box);
    mockup->setAutoFillBackground(true);
    QPalette white = mockup->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    mockup->setPalette(white);
    auto* mockupLayout = new QGridLayout(mockup);
    QFont large = font();
    large.setFamily(QStringLiteral("Liberation Mono"));
    large.setBold(true);
    large.setPointSize(18);

    // Each field index f fills three parallel arrays: the entry, the mock-up caption and the
    // mock-up value. Fill and ShowMockup rely on that shared index. Each entry starts with the
    // Unproposed text.
    for (int f = 0; f < PackageLabel::FieldCount; ++f) {
        auto* edit = new QLineEdit(PackageLabel::Unproposed(), this);
        edit->setObjectName(QStringLiteral("entry%1").arg(f));
        // The window filters each entry's events so that focusing an entry selects its whole text
        // (see eventFilter).
        edit->installEventFilter(this);
        m_entries[size_t(f)] = edit;
        entries->addWidget(new QLabel(PackageLabel::Caption(f), this), f, 0);
        entries->addWidget(edit, f, 1);

        auto* caption = new QLabel(PackageLabel::Caption(f), mockup);
        caption->setObjectName(QStringLiteral("mockupCaption%1").arg(f));
        caption->setFont(large);
        // The mock-up shows the initial label's values, not the entry texts. The two agree only
        // after Fill.
        auto* value = new QLabel(PackageLabel::VisibleText(m_label.values[size_t(f)]), mockup);
        value->setObjectName(QStringLiteral("mockupValue%1").arg(f));
        value->setFont(large);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_captions[size_t(f)] = caption;
        m_values[size_t(f)] = value;
        mockupLayout->addWidget(caption, f, 0);
        mockupLayout->addWidget(value, f, 1);
    }
    QFont warningFont = large;
    warningFont.setPointSize(15);
    auto* warning = new QLabel(PackageLabel::WarningText(), mockup);
    warning->setFont(warningFont);
    // The warning spans both columns in the row after the last field, and the pictures go one row
    // below it.
    mockupLayout->addWidget(warning, PackageLabel::FieldCount, 0, 1, 2);
    auto* pictures = new QHBoxLayout;
    auto* logoLabel = new QLabel(mockup);
    logoLabel->setObjectName(QStringLiteral("mockupLogo"));
    if (!m_logo.isNull())
        logoLabel->setPixmap(
            QPixmap::fromImage(m_logo).scaled(240, 58, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    auto* trefoil = new QLabel(mockup);
    trefoil->setObjectName(QStringLiteral("mockupTrefoil"));
    trefoil->setPixmap(TrefoilPixmap(50));
    pictures->addWidget(logoLabel);
    pictures->addStretch();
    pictures->addWidget(trefoil);
    mockupLayout->addLayout(pictures, PackageLabel::FieldCount + 1, 0, 1, 2);

    m_fill = new CommandButton(QStringLiteral("Vyplnit"), this);
    m_fill->setObjectName(QStringLiteral("fillButton"));
    m_print = new CommandButton(QStringLiteral("Tisk"), this);
    m_print->setObjectName(QStringLiteral("printButton"));
    m_pdf = new CommandButton(QStringLiteral("Tisk do PDF"), this);
    m_pdf->setObjectName(QStringLiteral("pdfButton"));
    m_cancel = new CommandButton(QStringLiteral("Storno"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_fill, &QPushButton::clicked, this, [this] { Fill(); });
    connect(m_print, &QPushButton::clicked, this, [this] { Print(); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { PrintPdf(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(); });

    auto* left = new QVBoxLayout;
    left->addLayout(entries);
    left->addStretch();
    auto* buttons = new QHBoxLayout;
    for (CommandButton* button : {m_fill, m_print, m_pdf, m_cancel})
        buttons->addWidget(button);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(mockup, 1);
    // Applies the initial label's packageShown flag, which hides or shows the package-number row.
    ShowMockup();
}

PackageLabelWindow::~PackageLabelWindow() = default;

// Every value Propose returns is written into the entries, even when it also reports an error; the
// error is shown afterwards. The mock-up keeps its old content until Fill.
void PackageLabelWindow::Propose(const Certificate& certificate) {
    QString error;
    const PackageLabel::Values values = PackageLabel::Propose(certificate, &error);
    for (int f = 0; f < PackageLabel::FieldCount; ++f)
        m_entries[size_t(f)]->setText(values[size_t(f)]);
    if (!error.isEmpty())
        Prompt::Current().Message(error, Title(), PromptIcon::Error);
}

// Replaces m_label as a whole with the label built from all the entry texts and the loaded logo.
// Nothing from the previous label is kept.
void PackageLabelWindow::Fill() {
    PackageLabel::Values entries;
    for (int f = 0; f < PackageLabel::FieldCount; ++f)
        entries[size_t(f)] = m_entries[size_t(f)]->text();
    m_label = PackageLabel::FromEntries(entries, m_logo);
    ShowMockup();
}

// Values are shown through VisibleText. The package-number caption and value are visible only
// while the label's packageShown flag is set.
void PackageLabelWindow::ShowMockup() {
    for (int f = 0; f < PackageLabel::FieldCount; ++f)
        m_values[size_t(f)]->setText(PackageLabel::VisibleText(m_label.values[size_t(f)]));
    m_captions[PackageLabel::PackageNr]->setVisible(m_label.packageShown);
    m_values[PackageLabel::PackageNr]->setVisible(m_label.packageShown);
}

// The range is reset to page 1 before each dialog. The method returns silently when no dialog step
// is set or the user cancels.
void PackageLabelWindow::Print() {
    m_printer->setFromTo(1, 1);
    if (!m_printDialog || !m_printDialog(*m_printer, this))
        return;
    // Set after the dialog, so the label prints in portrait whatever orientation the dialog left.
    m_printer->setPageOrientation(QPageLayout::Portrait);
    PageContext page;
    page.SetPrinter(m_printer.get());
    if (const Status drawn = PackageLabel::Draw(page, m_label); !drawn) {
        Prompt::Current().Message(QStringLiteral("Štítek se nepodařilo vytisknout: %1").arg(drawn.error),
                                  Title(), PromptIcon::Error);
        return;
    }
    SetStatusMessage(QStringLiteral("Štítek odeslán na tiskárnu %1.").arg(m_printer->printerName()));
}

// Proposes "Stitek", followed by the certificate number when one is shown and it is not the
// Unproposed text. Characters that file names cannot hold become '_'. For example, the number
// "A/7" gives "Stitek A_7.pdf". The file goes in pdfFolder, or in the home folder when pdfFolder
// is empty.
void PackageLabelWindow::PrintPdf() {
    const QString number = PackageLabel::VisibleText(m_label.values[PackageLabel::CertNr]);
    QString name = QStringLiteral("Stitek");
    if (!number.isEmpty() && number != PackageLabel::Unproposed())
        name += u' ' + number;
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        name.replace(c, u'_');
    const QString proposed = QDir(m_settings.pdfFolder.isEmpty() ? QDir::homePath() : m_settings.pdfFolder)
                                 .filePath(name + QStringLiteral(".pdf"));
    QString path = Prompt::Current().SaveFileName(QStringLiteral("Uložit štítek do PDF"), proposed,
                                                  QStringLiteral("PDF (*.pdf)"));
    // An empty path means the user cancelled the save dialog.
    if (path.isEmpty())
        return;
    // A name typed without the extension is still a PDF file.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (const Status written = PackageLabel::WritePdf(m_label, path); !written) {
        Prompt::Current().Message(QStringLiteral("Štítek se nepodařilo uložit do PDF: %1").arg(written.error),
                                  Title(), PromptIcon::Error);
        return;
    }
    // The status bar shows the path with the platform's own separators.
    SetStatusMessage(QStringLiteral("Štítek uložen do %1.").arg(QDir::toNativeSeparators(path)));
}

// On FocusIn, selectAll is queued with a zero-delay timer, so it runs after the event that gave
// focus has been handled. Handling that event could otherwise undo an immediate selection, for
// example when a mouse press places the cursor. The timer's context is the edit, so the call is
// dropped if the edit is gone.
bool PackageLabelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    }
    // Events are never consumed here.
    return QWidget::eventFilter(watched, event);
}
