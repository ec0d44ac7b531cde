#pragma once

#include "certificate/Certificate.h"
#include "certificate/PrintCheck.h"
#include "document/CertificateLayout.h"

#include <QList>

// The checks every route to paper or PDF runs before anything is drawn (the preview, "Tisk",
// "EH Tisk", its printing and PDF files, telvar-cli pdf, the label window), so that a document
// never says something else than the certificate's data.
namespace PrintChecks {

// The certificate's document of the choice. Refused: a test date later than the date of issue or
// a contamination test that is not the last (the first such cell); for the per-source document
// also unsealed material, no sources, sources without any data in the grid, missing customer data,
// a QR text too long for a symbol. Warnings: note lines the document does not print, chemical
// impurities beyond their two lines, grid rows past the quantity, per-source customer items
// missing for a source.
PrintCheck Check(const Certificate& certificate, LayoutChoice choice);
// The package label of the certificate: the date checks.
PrintCheck CheckLabel(const Certificate& certificate);

// Sources (from 1) of the per-source document whose grid rows hold nothing but the common cells
// (measurement code, test numbers): no serial number, result or date.
QList<int> SourcesWithoutData(const Certificate& certificate);
// For each per-source customer segment ("|KOM|", "|KPOS|", "|MAT|", "|BESTPOS|") that lacks the
// item of some sources: "|MAT| zdroj 3 (K-003)"; empty when every source has its items.
QStringList MissingSourceItems(const Certificate& certificate);
// The warning about chemical impurities longer than their printed lines; empty when they fit.
QString ImpurityOverflowWarning(const Certificate& certificate);

} // namespace PrintChecks
