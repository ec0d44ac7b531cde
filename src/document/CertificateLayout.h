#pragma once

#include "base/Result.h"
#include "certificate/Certificate.h"

#include <QColor>
#include <QString>
#include <QStringList>

class PageContext;

// One signatory of the issuer: the name shown in the editor's list and the signature picture
// file under the auxiliary files folder's "\PODPISY\".
struct Signatory {
    QString name;
    QString pictureFile;
};

// What the certificate pages need besides the certificate itself: the shade colour, where the
// pictures are, and the issuer's configuration data.
struct DocumentSettings {
    QColor shade{255, 200, 200}; // the certificate colour
    QString filesFolder;         // the auxiliary files folder (logos, signatures)
    QList<Signatory> signatories;
    QStringList issuerLines; // the issuer's identity lines of the footer
    bool pdfMode = false;    // drawing for a PDF file
};

// Which of the two documents the editor asked for.
enum class LayoutChoice { Standard, PerSource };

// Number of pages of the document, as the preview counts them.
int StandardPageCount(const Certificate& certificate);
int PerSourcePageCount(const Certificate& certificate);
int PageCount(const Certificate& certificate, LayoutChoice choice);

// Note lines the document prints: five on the standard certificates, ten on the per-source one.
int PrintedNoteLines(LayoutChoice choice);
// When the note has more lines than the document prints, the warning that says so; else empty.
// The note itself stays whole in the database.
QString NoteOverflowWarning(const Certificate& certificate, LayoutChoice choice);

// Draws pages first..last (counted from 1) of the standard certificate, the sealed or the
// unsealed layout by the certificate's kind, on a document the caller began; page p goes into
// slot p - first on the preview, each page onto its own sheet on the printer. Calls NewPage after
// every page and ends the document (EndDocument) after the last one. Returns false when the
// drawing had to stop (a picture that could not be loaded): the document is ended there, no
// message is shown; the error says why.
Status Testtext_new(PageContext& context, const Certificate& certificate, const DocumentSettings& settings,
                    int first, int last);
// The reason given when a layout stopped without saying why.
QString IncompleteDrawingText();
