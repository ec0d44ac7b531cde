#pragma once

// The per-source batch of three sources shared by the document and preview tests: its settings,
// certificate and the QR text each page must carry, and a QR decoder for rendered pages.
#include "document/CertificateLayout.h"
#include "document/PerSourceLayout.h"

#include "support/QrDecode.h"

#include <QDir>
#include <QImage>

namespace PerSourceBatch {

inline const QColor Shade(200, 230, 250);

// The exact bytes of the QR symbol in the image, or a null array.
inline QByteArray DecodeQr(const QImage& image) {
    return QrDecode::Bytes(image);
}

// Logos, marks and a signature in a files folder, and the settings that point at them.
inline DocumentSettings MakeSettings(const QString& folder) {
    QDir(folder).mkpath("LOGO");
    QDir(folder).mkpath("PODPISY");
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(QColor(0, 90, 200));
    for (const char* name : {"LOGO/logo.jpg", "LOGO/logo01.jpg", "LOGO/logo02.jpg"})
        logo.save(folder + "/" + name, "JPEG");
    QImage signature(90, 30, QImage::Format_ARGB32);
    signature.fill(Qt::transparent);
    signature.save(folder + "/PODPISY/novak.png", "PNG");
    DocumentSettings settings;
    settings.shade = Shade;
    settings.filesFolder = folder;
    settings.signatories = {{QString::fromUtf8("Jan Novák"), "novak.png"}};
    settings.issuerLines = {"TELVAR test", "tel. 1"};
    return settings;
}

inline TagSegmentList Segments(const QStringList& values) {
    TagSegmentList segments;
    for (int i = 0; i < kTagCount; ++i)
        segments[size_t(i)] = CustomerTags().at(i) + values.value(i);
    return segments;
}

// A batch of three sources in two-row form; the "|MAT|" segment holds only two items.
inline Certificate Batch() {
    Certificate c;
    c.kind = SourceKind::Sealed;
    c.number = "0123";
    c.numberYear = "24";
    c.sourceType = "BGS-1 -> A";
    c.isoClass = "C43232";
    c.nuclide = "Cs-137";
    c.activity = "3,7";
    c.activityUnit = 7;
    c.sealedCount = "3";
    c.workingLife = "15";
    c.chemicalForm = "CsCl";
    c.physicalForm = "keramika";
    c.dimension = "'O' 10 x 5 mm";
    c.sealingTechnique = "TIG";
    c.note = "Poznámka k dávce";
    c.issueDate = "12.03.24";
    c.signatory = QString::fromUtf8("Jan Novák");
    c.twoRow = true;
    for (int k = 1; k <= 3; ++k) {
        const QString n = QString::number(k);
        // Source 2 has its serial number on its second row only.
        c.grid.SetRow(2 * k - 1, {k == 2 ? "" : "SN-" + n, "K" + n, "3.6" + n + " GBq", "01.03.24", "Z" + n,
                                  "05.03.24", "P" + n, "07.03.24", "06.03.24"});
        c.grid.SetRow(2 * k, {k == 2 ? "SN-2b" : "", "", "", "", "", "", "", "", ""});
    }
    c.tagSegments = Segments({"4711-Ž1@4711-Ž2@4711-Ž3@", "10@20@30@", "M1@M2@", "stale", "D-1", "01.03.2024",
                              "", "FS-12", "Cs-137", "3,7", "4500123456", "1@2@3@", "BGS-1", "stale"});
    return c;
}

// The QR text of page k of the batch, written out in full.
inline QString ExpectedQrText(int page) {
    const QString serial = page == 2 ? "SN-2b" : "SN-" + QString::number(page);
    const QString kom = QString::fromUtf8("4711-Ž") + QString::number(page);
    const QString mat = page <= 2 ? "M" + QString::number(page) : QString();
    return "|KOM|" + kom + "|KPOS|" + QString::number(page * 10) + "|MAT|" + mat + "|X_PNO|" + serial +
           "|X_DNO|D-1|X_DAT1|01.03.2024|X_DAT2||X_SFORM|FS-12|X_STYP|Cs-137|X_AKT|3,7|BEST|4500123456|"
           "BESTPOS|" +
           QString::number(page) + "|X_PRODUCTCODE|BGS-1|X_ORDER_NO_QTV|012324" +
           QStringLiteral("%1").arg(page, 2, 10, QLatin1Char('0'));
}

} // namespace PerSourceBatch
