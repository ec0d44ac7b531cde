#pragma once

#include "base/Result.h"
#include "certificate/Certificate.h"
#include "document/CertificateLayout.h"

#include <QHash>
#include <QImage>
#include <QString>

class PageContext;
class QIODevice;

// The PDF files of certificates, which the program, telvar-cli and the benchmark write with the
// same code: file names, the folder check, and drawing a layout into a PDF document. Files are
// written atomically: a failure leaves any earlier file of the same name as it was.
class CertificatePdf {
public:
    // File names: the certificate number as printed, then ".pdf" ("012324" + "00.pdf", and for
    // source 3 of the per-source certificate "012324" + "03.pdf").
    static QString StandardFileName(const Certificate& certificate);
    static QString PerSourceFileName(const Certificate& certificate, int page);
    // Why PDF files cannot be written into the folder (not set, missing, not a folder, read-only);
    // empty when they can.
    static QString PdfFolderProblem(const QString& folder);

    // Draws pages first..last of a layout into one PDF document on the device (open for writing).
    // A per-source page drawn alone is drawn as in a PDF run. The reason when the drawing had to
    // stop or the device failed.
    // `pictures` keeps decoded pictures between the files of one run.
    static Status RenderPdf(QIODevice& device, Certificate& certificate, const DocumentSettings& settings,
                            LayoutChoice choice, int first, int last,
                            QHash<QString, QImage>* pictures = nullptr);
    // RenderPdf into a file, written atomically: a temporary file in the same folder renamed over
    // the target only when everything was drawn and written.
    static Status WritePdf(const QString& path, Certificate& certificate, const DocumentSettings& settings,
                           LayoutChoice choice, int first, int last,
                           QHash<QString, QImage>* pictures = nullptr);
    // Draws with the layout of the choice: Testtext_new or Testtext_new_multi.
    static Status DrawLayout(PageContext& context, Certificate& certificate, const DocumentSettings& settings,
                             LayoutChoice choice, int first, int last,
                             QHash<QString, QImage>* pictures = nullptr);
};
