#pragma once

#include "base/Result.h"
#include "document/CertificateLayout.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The issuer's configuration data of the certificate documents: the four signatories with their
// signature pictures and the two identity lines of the footer.
struct IssuerData {
    QList<Signatory> signatories; // entries 1 to 4 in order; an entry without a name matches nothing
    QStringList identityLines;    // two lines
};

// Reader of "\ISSUER.INI" in the auxiliary files folder.
//
// The file is UTF-8 (a file that is not valid UTF-8 is read as Windows-1250). One "KEY=value" a
// line; blank lines, lines starting with ";" or "#" and section lines "[...]" are skipped; keys
// in any letter case; spaces around keys and values are dropped.
//   SIGNATORY1 .. SIGNATORY4   display name|PNG file under "\PODPISY\"
//                              (the name as the signatory list shows it, e.g. "Jan Novák|novak.png")
//   COMPANY, STREET, CITY, COUNTRY, REGNO   identity line 1: company, street, post code and city,
//                              country, "reg.no (IČ):" + REGNO
//   TEL, FAX, WEB, EMAIL       identity line 2: "tel. " + TEL, "fax. " + FAX, web, e-mail
// The items of a line are joined by " • "; an item whose value is empty is left out.
class IssuerConfig {
public:
    // "\ISSUER.INI"
    static QString FileName();
    // Without a file: no signatories (no signature picture is drawn) and empty identity lines.
    static IssuerData Defaults();
    static IssuerData Parse(const QByteArray& bytes);
    // Reads the file of the auxiliary files folder. A missing file gives the defaults; an unreadable
    // one the reason.
    static Result<IssuerData> Read(const QString& filesFolder);
    // Sets the files folder, the signatories and the identity lines of the document settings (the
    // defaults when the file cannot be read, with the reason).
    static Status Apply(const QString& filesFolder, DocumentSettings& settings);
    // Items joined by " • ", empty items left out.
    static QString IdentityLine(const QStringList& items);
};
