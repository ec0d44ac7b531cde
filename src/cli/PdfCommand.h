#pragma once

#include "base/Result.h"
#include "certificate/Certificate.h"
#include "document/CertificateLayout.h"
#include "store/CertificateRecord.h"
#include "store/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <vector>

// What "telvar-cli pdf" was asked for.
struct PdfOptions {
    QString programFolder; // where CERTI.INI is
    QString number;        // one certificate by P_Number, or
    QDate from;            // every numbered certificate issued in the period
    QDate to;
    bool perSource = false;
    QString outFolder;
};

// "telvar-cli pdf": stored certificates rendered to PDF files with the code of the program's
// "Print_pdf", without a window: each certificate is loaded as the editor loads it and its notes
// wrap at the editor's own note field.
class PdfCommand {
public:
    PdfCommand();
    ~PdfCommand();
    PdfCommand(const PdfCommand&) = delete;
    PdfCommand& operator=(const PdfCommand&) = delete;

    static QString Usage();
    // The arguments after "pdf". The reason for anything missing, unknown or malformed.
    static Result<PdfOptions> ParseArguments(const QStringList& arguments);

    // Reads CERTI.INI of the program folder, opens the certificates database and prepares the
    // document settings (certificate colour, issuer file, the editor's note field).
    Status Open(const QString& programFolder);
    const DocumentSettings& Settings() const { return m_settings; }

    // The certificate value the editor shows for a stored record.
    static Certificate FromRecord(const CertificateRecord& record);
    // The certificates asked for, in the store's order. An unknown number is an error.
    Result<std::vector<Certificate>> Certificates(const PdfOptions& options);
    // After Certificates: what could not be read from a damaged file ("" when nothing).
    QString UnreadReport() const;
    // Writes the PDF files of one certificate into the folder: one file of all pages, or one per
    // source. `files` receives the names written.
    Status Write(Certificate& certificate, bool perSource, const QString& folder, QStringList& files) const;

    // The whole command; exit code 0 when every file was written, 1 when something failed, 2 for
    // bad arguments.
    static int Run(const QStringList& arguments, QTextStream& out, QTextStream& err);

private:
    Database m_db;
    // What the last period read could not read: the certificates missing and the file's damage.
    int m_unread = 0;
    QString m_damage;
    DocumentSettings m_settings;
};
