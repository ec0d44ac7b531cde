/*
 * Handles PDF output: names files, checks a target folder, and renders a layout into a PDF.
 * WritePdf opens a QSaveFile and passes it to RenderPdf. RenderPdf points a QPdfWriter at that
 * device and wraps it in a PageContext. DrawLayout then dispatches to the standard or per-source
 * layout. Failures come back as a Status whose text names the path, and the save file is committed
 * only when drawing succeeded.
 */
#include "document/CertificatePdf.h"

#include "document/PageContext.h"
#include "document/PerSourceLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QString CertificatePdf::StandardFileName(const Certificate& certificate) {
    return certificate.number + certificate.numberYear + QStringLiteral("00.pdf");
}

QString CertificatePdf::PerSourceFileName(const Certificate& certificate, int page) {
    return PerSourceLayout::PageNumberText(certificate, page) + QStringLiteral(".pdf");
}

QString CertificatePdf::PdfFolderProblem(const QString& folder) {
    // A blank or whitespace-only setting is reported before the filesystem is touched.
    if (folder.trimmed().isEmpty())
        return QStringLiteral("složka pro PDF není nastavena.");
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("složka pro PDF „%1“ neexistuje.").arg(Shown(folder));
    if (!info.isDir())
        return QStringLiteral("„%1“ není složka.").arg(Shown(folder));
    // Rights alone do not tell a read-only medium: try a file.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".telvar-pdf-XXXXXX")));
    // isWritable is tested first, so the probe file is opened only when rights allow it. The
    // message then names either the missing right or the open error. The probe's random-suffixed
    // file is removed when it goes out of scope.
    if (!info.isWritable() || !probe.open())
        return QStringLiteral("do složky pro PDF „%1“ nelze zapisovat (jen pro čtení): %2")
            .arg(Shown(folder),
                 info.isWritable() ? probe.errorString() : QStringLiteral("chybí právo zápisu"));
    return QString();
}

Status CertificatePdf::DrawLayout(PageContext& context, Certificate& certificate,
                                  const DocumentSettings& settings, LayoutChoice choice, int first, int last,
                                  QHash<QString, QImage>* pictures) {
    return choice == LayoutChoice::Standard
               ? Testtext_new(context, certificate, settings, first, last)
               : Testtext_new_multi(context, certificate, settings, first, last, pictures);
}

Status CertificatePdf::RenderPdf(QIODevice& device, Certificate& certificate,
                                 const DocumentSettings& settings, LayoutChoice choice, int first, int last,
                                 QHash<QString, QImage>* pictures) {
    QPdfWriter writer(&device);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setCreator(QStringLiteral("TELVAR_CR"));
    // The PDF title is the file name's stem: the standard number with "00", or the per-source
    // number of the first page.
    writer.setTitle(choice == LayoutChoice::Standard
                        ? certificate.number + certificate.numberYear + QStringLiteral("00")
                        : PerSourceLayout::PageNumberText(certificate, first));
    PageContext context;
    context.SetPrinter(&writer);
    // No preview widget is passed. A failure to begin returns its error before anything is drawn.
    if (!context.BeginDocument(nullptr, true, PageContext::kSheetWidth, PageContext::kSheetHeight))
        return Status::Failure(context.LastError());
    DocumentSettings pdfSettings = settings;
    // A per-source page drawn alone ends its document as in a PDF run; several go into one file.
    pdfSettings.pdfMode = choice == LayoutChoice::Standard || first == last;
    const Status drawn = DrawLayout(context, certificate, pdfSettings, choice, first, last, pictures);
    // IsActive keeps a document the layout already ended from being ended twice, yet still closes
    // one that a layout left open.
    if (context.IsActive())
        context.EndDocument();
    return drawn;
}

Status CertificatePdf::WritePdf(const QString& path, Certificate& certificate,
                                const DocumentSettings& settings, LayoutChoice choice, int first, int last,
                                QHash<QString, QImage>* pictures) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::Failure(
            QStringLiteral("soubor „%1“ nelze vytvořit: %2").arg(Shown(path), file.errorString()));
    // After cancelWriting, the QSaveFile is discarded, so the target file keeps its previous
    // content; the layout's reason is wrapped with the path.
    if (const Status rendered = RenderPdf(file, certificate, settings, choice, first, last, pictures);
        !rendered) {
        file.cancelWriting();
        return Status::Failure(
            QStringLiteral("soubor „%1“ nebyl uložen: %2").arg(Shown(path), rendered.error));
    }
    // commit flushes and renames the temporary file over the target; its failure is reported with
    // the device's error text.
    if (!file.commit())
        return Status::Failure(
            QStringLiteral("soubor „%1“ nelze zapsat: %2").arg(Shown(path), file.errorString()));
    return OkStatus();
}
