#include "cli/PdfCommand.h"

#include "certificate/CertificateBinding.h"
#include "cli/ConsolePrompt.h"
#include "config/AppPaths.h"
#include "config/CertificateColour.h"
#include "config/SettingsStore.h"
#include "document/CertificatePdf.h"
#include "document/IssuerConfig.h"
#include "document/PerSourceLayout.h"
#include "store/CertificateStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

QDate ReadDate(const QString& text) {
    return QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
}

} // namespace

PdfCommand::PdfCommand() = default;
PdfCommand::~PdfCommand() = default;

QString PdfCommand::Usage() {
    return QStringLiteral(
        "usage: telvar-cli pdf --program-folder DIR (--number P_NUMBER | --from DD.MM.YYYY --to DD.MM.YYYY)\n"
        "                      [--per-source] --out DIR\n");
}

bool PdfCommand::ParseArguments(const QStringList& arguments, PdfOptions& options, QString& error) {
    QString from, to;
    bool numberGiven = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments.at(i);
        if (name == QLatin1String("--per-source")) {
            options.perSource = true;
            continue;
        }
        QString* target = name == QLatin1String("--program-folder") ? &options.programFolder
                          : name == QLatin1String("--number")       ? &options.number
                          : name == QLatin1String("--from")         ? &from
                          : name == QLatin1String("--to")           ? &to
                          : name == QLatin1String("--out")          ? &options.outFolder
                                                                    : nullptr;
        if (!target) {
            error = QStringLiteral("unknown argument \"%1\"").arg(name);
            return false;
        }
        if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(QLatin1String("--"))) {
            error = QStringLiteral("%1 needs a value").arg(name);
            return false;
        }
        *target = arguments.at(++i);
        numberGiven = numberGiven || name == QLatin1String("--number");
    }
    if (options.programFolder.isEmpty()) {
        error = QStringLiteral("--program-folder is missing");
        return false;
    }
    if (options.outFolder.isEmpty()) {
        error = QStringLiteral("--out is missing");
        return false;
    }
    const bool period = !from.isEmpty() || !to.isEmpty();
    if (numberGiven == period) {
        error = QStringLiteral("give either --number or --from and --to");
        return false;
    }
    if (numberGiven && options.number.trimmed().isEmpty()) {
        error = QStringLiteral("--number is empty");
        return false;
    }
    if (period) {
        options.from = ReadDate(from);
        options.to = ReadDate(to);
        if (!options.from.isValid() || !options.to.isValid()) {
            error = QStringLiteral("--from and --to take dates as DD.MM.YYYY (\"%1\", \"%2\")").arg(from, to);
            return false;
        }
        if (options.from > options.to) {
            error = QStringLiteral("--from %1 is after --to %2").arg(from, to);
            return false;
        }
    }
    return true;
}

bool PdfCommand::Open(const QString& programFolder, QString& error) {
    if (!QFileInfo(programFolder).isDir()) {
        error = QStringLiteral("program folder \"%1\" does not exist").arg(programFolder);
        return false;
    }
    AppPaths::SetProgramFolder(programFolder);
    if (!QFileInfo::exists(AppPaths::CertiIniPath())) {
        error = QStringLiteral("no CERTI.INI in \"%1\"").arg(programFolder);
        return false;
    }
    if (!AppPaths::ReadCertiIni(error))
        return false;
    if (!m_db.Open(AppPaths::CertificatesDatabase())) {
        error = m_db.ErrorText().isEmpty() ? QStringLiteral("certificates database \"%1\" not found")
                                                 .arg(AppPaths::CertificatesDatabase())
                                           : m_db.ErrorText();
        return false;
    }

    CertificateColour colour;
    colour.Load(SettingsStore());
    if (colour.HasZeroComponent())
        colour = CertificateColour();
    m_settings = DocumentSettings();
    m_settings.shade = colour.ToQColor();
    if (!IssuerConfig::Apply(AppPaths::FilesFolder(), m_settings, &error))
        return false;

    return true;
}

Certificate PdfCommand::FromRecord(const CertificateRecord& record) {
    Certificate certificate;
    CertificateBinding::ClearEditor(certificate);
    CertificateBinding::LoadCertificate(record, certificate, QLocale());
    return certificate;
}

bool PdfCommand::Certificates(const PdfOptions& options, std::vector<Certificate>& certificates,
                              QString& error) {
    CertificateStore store(m_db);
    certificates.clear();
    if (!options.number.isEmpty()) {
        const auto found = store.FindByNumber(options.number);
        if (!found) {
            error = found.error;
            return false;
        }
        if (!found.value) {
            error = QStringLiteral("no certificate with number \"%1\"").arg(options.number);
            return false;
        }
        certificates.push_back(FromRecord(*found.value));
        return true;
    }
    PeriodFilter filter;
    filter.from = options.from;
    filter.to = options.to;
    const auto records = store.Period(filter);
    if (!records) {
        error = records.error;
        return false;
    }
    for (const CertificateRecord& record : records.value)
        certificates.push_back(FromRecord(record));
    return true;
}

bool PdfCommand::Write(Certificate& certificate, bool perSource, const QString& folder, QStringList& files,
                       QString& error) const {
    const LayoutChoice choice = perSource ? LayoutChoice::PerSource : LayoutChoice::Standard;
    const int pages = PageCount(certificate, choice);
    if (!perSource) {
        const QString name = CertificatePdf::StandardFileName(certificate);
        if (!CertificatePdf::WritePdf(QDir(folder).filePath(name), certificate, m_settings, choice, 1, pages,
                                      &error))
            return false;
        files.append(name);
        return true;
    }
    if (pages < 1) {
        error = QStringLiteral("no sources (quantity \"%1\")").arg(certificate.sealedCount);
        return false;
    }
    // Nothing is written for a certificate that cannot be printed whole.
    if (const Status printable = PerSourceLayout::CheckPrintable(certificate); !printable) {
        error = printable.error;
        return false;
    }
    for (int page = 1; page <= pages; ++page) {
        const QString name = CertificatePdf::PerSourceFileName(certificate, page);
        if (!CertificatePdf::WritePdf(QDir(folder).filePath(name), certificate, m_settings, choice, page,
                                      page, &error))
            return false;
        files.append(name);
    }
    return true;
}

int PdfCommand::Run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    PdfOptions options;
    QString error;
    if (!ParseArguments(arguments, options, error)) {
        err << "telvar-cli pdf: " << error << "\n" << Usage();
        err.flush();
        return kExitUsage;
    }
    ConsolePrompt prompt(err);
    PdfCommand command;
    if (!command.Open(options.programFolder, error)) {
        err << "telvar-cli pdf: " << error << Qt::endl;
        return kExitFailed;
    }
    if (!QDir().mkpath(options.outFolder)) {
        err << "telvar-cli pdf: cannot create output folder \"" << options.outFolder << "\"" << Qt::endl;
        return kExitFailed;
    }
    const QString problem = CertificatePdf::PdfFolderProblem(options.outFolder);
    if (!problem.isEmpty()) {
        err << "telvar-cli pdf: " << problem << Qt::endl;
        return kExitFailed;
    }
    std::vector<Certificate> certificates;
    if (!command.Certificates(options, certificates, error)) {
        err << "telvar-cli pdf: " << error << Qt::endl;
        return kExitFailed;
    }

    int written = 0;
    int failed = 0;
    const int total = int(certificates.size());
    for (int i = 0; i < total; ++i) {
        Certificate& certificate = certificates[size_t(i)];
        const QString number = certificate.number + certificate.numberYear;
        QStringList files;
        const QString noteWarning = NoteOverflowWarning(
            certificate, options.perSource ? LayoutChoice::PerSource : LayoutChoice::Standard);
        if (!noteWarning.isEmpty())
            err << QStringLiteral("[%1/%2] %3: warning: %4").arg(i + 1).arg(total).arg(number, noteWarning)
                << Qt::endl;
        if (command.Write(certificate, options.perSource, options.outFolder, files, error)) {
            ++written;
            out << QStringLiteral("[%1/%2] %3: %4")
                       .arg(i + 1)
                       .arg(total)
                       .arg(number, files.join(QLatin1String(", ")))
                << Qt::endl;
        } else {
            ++failed;
            err << QStringLiteral("[%1/%2] %3: FAILED: %4").arg(i + 1).arg(total).arg(number, error)
                << Qt::endl;
            if (!files.isEmpty())
                out << QStringLiteral("[%1/%2] %3: written before the failure: %4")
                           .arg(i + 1)
                           .arg(total)
                           .arg(number, files.join(QLatin1String(", ")))
                    << Qt::endl;
        }
    }
    out << QStringLiteral("%1 of %2 certificates written to %3")
               .arg(written)
               .arg(total)
               .arg(options.outFolder)
        << Qt::endl;
    return failed == 0 ? 0 : kExitFailed;
}
