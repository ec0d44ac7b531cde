/*
 * Runs the pdf command. ParseArguments checks the options. Open reads CERTI.INI, opens the
 * certificates database and builds DocumentSettings from the saved colour and the issuer
 * configuration. Certificates loads one certificate by number or all certificates of a period, and
 * records how many a damaged file lost. Write checks one certificate and writes its PDF files. Run
 * calls these in that order, keeps going past certificates that fail, and reports totals that
 * count the unread certificates too. UnreadReport only means something after Certificates has read
 * a period.
 */
#include "cli/PdfCommand.h"

#include "certificate/CertificateBinding.h"
#include "cli/ConsolePrompt.h"
#include "config/AppPaths.h"
#include "config/CertificateColour.h"
#include "config/SettingsStore.h"
#include "document/CertificatePdf.h"
#include "document/IssuerConfig.h"
#include "document/PerSourceLayout.h"
#include "document/PrintChecks.h"
#include "store/CertificateStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace {

// The same exit code meanings as the header: 1 for any failure or damage, 2 for bad arguments.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Only day.month.year text parses; anything else gives an invalid QDate, which ParseArguments
// rejects.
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

// --per-source is the only flag without a value. Unlike migrate, an empty value is taken here.
// numberGiven records that --number appeared, so "--number ''" gives "--number is empty" instead
// of "give either --number or ...".
Result<PdfOptions> PdfCommand::ParseArguments(const QStringList& arguments) {
    PdfOptions options;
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
        if (!target)
            return Result<PdfOptions>::Failure(QStringLiteral("unknown argument \"%1\"").arg(name));
        if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(QLatin1String("--")))
            return Result<PdfOptions>::Failure(QStringLiteral("%1 needs a value").arg(name));
        *target = arguments.at(++i);
        numberGiven = numberGiven || name == QLatin1String("--number");
    }
    if (options.programFolder.isEmpty())
        return Result<PdfOptions>::Failure(QStringLiteral("--program-folder is missing"));
    if (options.outFolder.isEmpty())
        return Result<PdfOptions>::Failure(QStringLiteral("--out is missing"));
    // One date alone still counts as a period; the missing one stays empty, parses invalid and is
    // rejected below.
    const bool period = !from.isEmpty() || !to.isEmpty();
    if (numberGiven == period)
        return Result<PdfOptions>::Failure(QStringLiteral("give either --number or --from and --to"));
    if (numberGiven && options.number.trimmed().isEmpty())
        return Result<PdfOptions>::Failure(QStringLiteral("--number is empty"));
    if (period) {
        options.from = ReadDate(from);
        options.to = ReadDate(to);
        if (!options.from.isValid() || !options.to.isValid())
            return Result<PdfOptions>::Failure(
                QStringLiteral("--from and --to take dates as DD.MM.YYYY (\"%1\", \"%2\")").arg(from, to));
        // Equal dates are allowed and select a single day.
        if (options.from > options.to)
            return Result<PdfOptions>::Failure(QStringLiteral("--from %1 is after --to %2").arg(from, to));
    }
    return Result<PdfOptions>::Success(options);
}

// The order matches migrate: the folder is set before CERTI.INI is located and read, and only then
// is the certificates database named.
Status PdfCommand::Open(const QString& programFolder) {
    if (!QFileInfo(programFolder).isDir())
        return Status::Failure(QStringLiteral("program folder \"%1\" does not exist").arg(programFolder));
    AppPaths::SetProgramFolder(programFolder);
    if (!QFileInfo::exists(AppPaths::CertiIniPath()))
        return Status::Failure(QStringLiteral("no CERTI.INI in \"%1\"").arg(programFolder));
    if (const Status read = AppPaths::ReadCertiIni(); !read)
        return read;
    // A failed open with no error text is reported as a missing database file.
    if (!m_db.Open(AppPaths::CertificatesDatabase()))
        return Status::Failure(m_db.ErrorText().isEmpty()
                                   ? QStringLiteral("certificates database \"%1\" not found")
                                         .arg(AppPaths::CertificatesDatabase())
                                   : m_db.ErrorText());

    CertificateColour colour;
    colour.Load(SettingsStore());
    // A saved colour with a zero component is replaced by the default-constructed colour.
    if (colour.HasZeroComponent())
        colour = CertificateColour();
    // The settings are reset before the shade and the issuer configuration are applied. The result
    // of IssuerConfig::Apply becomes the result of Open.
    m_settings = DocumentSettings();
    m_settings.shade = colour.ToQColor();
    return IssuerConfig::Apply(AppPaths::FilesFolder(), m_settings);
}

Certificate PdfCommand::FromRecord(const CertificateRecord& record) {
    Certificate certificate;
    // The editor fields are cleared first, so fields the record does not fill keep cleared values
    // instead of leftovers; texts are read with the current QLocale.
    CertificateBinding::ClearEditor(certificate);
    CertificateBinding::LoadCertificate(record, certificate, QLocale());
    return certificate;
}

Result<std::vector<Certificate>> PdfCommand::Certificates(const PdfOptions& options) {
    using Outcome = Result<std::vector<Certificate>>;
    CertificateStore store(m_db);
    std::vector<Certificate> certificates;
    // A lookup by number leaves m_unread and m_damage untouched. A store error and an unknown
    // number are both failures.
    if (!options.number.isEmpty()) {
        const auto found = store.FindByNumber(options.number);
        if (!found)
            return Outcome::Failure(found.error);
        if (!found.value)
            return Outcome::Failure(QStringLiteral("no certificate with number \"%1\"").arg(options.number));
        certificates.push_back(FromRecord(*found.value));
        return Outcome::Success(std::move(certificates));
    }
    PeriodFilter filter;
    filter.from = options.from;
    filter.to = options.to;
    const auto records = store.Period(filter);
    if (!records)
        return Outcome::Failure(records.error);
    // A damaged file loses certificates without an error: counted through the index and the
    // table, and said.
    m_unread = store.UnreadInLastPeriod();
    if (const auto counted = store.CountPeriod(filter); counted && counted.value > int(records.value.size()))
        m_unread = std::max(m_unread, counted.value - int(records.value.size()));
    // UnreadReport treats an empty QuickCheck text as no damage.
    m_damage = m_db.QuickCheck();
    for (const CertificateRecord& record : records.value)
        certificates.push_back(FromRecord(record));
    return Outcome::Success(std::move(certificates));
}

QString PdfCommand::UnreadReport() const {
    // An empty string tells Run that nothing is wrong with the file. Damage without a count of
    // missing certificates is reported as "may be missing".
    if (m_unread == 0 && m_damage.isEmpty())
        return QString();
    QString text = QStringLiteral("the certificates database \"%1\" is damaged").arg(m_db.DisplayName());
    if (!m_damage.isEmpty())
        text += QStringLiteral(" (quick_check: %1)").arg(m_damage);
    if (m_unread > 0)
        text += QStringLiteral("; %1 certificate(s) of the period could not be read").arg(m_unread);
    else
        text += QStringLiteral("; certificates of the period may be missing");
    return text + QStringLiteral("; restore the last backup of the file");
}

Status PdfCommand::Write(Certificate& certificate, bool perSource, const QString& folder,
                         QStringList& files) const {
    const LayoutChoice choice = perSource ? LayoutChoice::PerSource : LayoutChoice::Standard;
    // Nothing is written for a certificate that the program would refuse to print.
    if (const PrintCheck check = PrintChecks::Check(certificate, choice); check.Refused())
        return Status::Failure(check.refusal);
    const int pages = PageCount(certificate, choice);
    // The standard layout writes one file with pages 1 to pages.
    if (!perSource) {
        const QString name = CertificatePdf::StandardFileName(certificate);
        if (const Status pdf = CertificatePdf::WritePdf(QDir(folder).filePath(name), certificate, m_settings,
                                                        choice, 1, pages);
            !pdf)
            return pdf;
        files.append(name);
        return OkStatus();
    }
    // The per-source layout writes one file per page, each with first and last page equal. Names
    // are appended as files are written, so after a failure `files` holds those written before it.
    for (int page = 1; page <= pages; ++page) {
        const QString name = CertificatePdf::PerSourceFileName(certificate, page);
        if (const Status pdf = CertificatePdf::WritePdf(QDir(folder).filePath(name), certificate, m_settings,
                                                        choice, page, page);
            !pdf)
            return pdf;
        files.append(name);
    }
    return OkStatus();
}

int PdfCommand::Run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const Result<PdfOptions> parsed = ParseArguments(arguments);
    if (!parsed) {
        err << "telvar-cli pdf: " << parsed.error << "\n" << Usage();
        err.flush();
        return kExitUsage;
    }
    const PdfOptions& options = parsed.value;
    ConsolePrompt prompt(err);
    PdfCommand command;
    if (const Status opened = command.Open(options.programFolder); !opened) {
        err << "telvar-cli pdf: " << opened.error << Qt::endl;
        return kExitFailed;
    }
    // mkpath also succeeds when the folder already exists; PdfFolderProblem then checks that it
    // can be used.
    if (!QDir().mkpath(options.outFolder)) {
        err << "telvar-cli pdf: cannot create output folder \"" << options.outFolder << "\"" << Qt::endl;
        return kExitFailed;
    }
    const QString problem = CertificatePdf::PdfFolderProblem(options.outFolder);
    if (!problem.isEmpty()) {
        err << "telvar-cli pdf: " << problem << Qt::endl;
        return kExitFailed;
    }
    Result<std::vector<Certificate>> found = command.Certificates(options);
    if (!found) {
        err << "telvar-cli pdf: " << found.error << Qt::endl;
        return kExitFailed;
    }
    std::vector<Certificate>& certificates = found.value;

    int written = 0;
    int failed = 0;
    const int total = int(certificates.size());
    for (int i = 0; i < total; ++i) {
        Certificate& certificate = certificates[size_t(i)];
        const QString number = certificate.number + certificate.numberYear;
        QStringList files;
        // This check is made here only to print warnings; a refusal reaches the user as the error
        // from Write.
        const PrintCheck check = PrintChecks::Check(certificate, options.perSource ? LayoutChoice::PerSource
                                                                                   : LayoutChoice::Standard);
        if (!check.Refused()) {
            for (const QString& warning : check.warnings)
                err << QStringLiteral("[%1/%2] %3: warning: %4").arg(i + 1).arg(total).arg(number, warning)
                    << Qt::endl;
        }
        const Status pdf = command.Write(certificate, options.perSource, options.outFolder, files);
        if (pdf) {
            ++written;
            out << QStringLiteral("[%1/%2] %3: %4")
                       .arg(i + 1)
                       .arg(total)
                       .arg(number, files.join(QLatin1String(", ")))
                << Qt::endl;
        } else {
            ++failed;
            err << QStringLiteral("[%1/%2] %3: FAILED: %4").arg(i + 1).arg(total).arg(number, pdf.error)
                << Qt::endl;
            // Only the per-source layout can leave files from before the failure, and these are
            // listed on out.
            if (!files.isEmpty())
                out << QStringLiteral("[%1/%2] %3: written before the failure: %4")
                           .arg(i + 1)
                           .arg(total)
                           .arg(number, files.join(QLatin1String(", ")))
                    << Qt::endl;
        }
    }
    const QString unread = command.UnreadReport();
    // Run is a member, so it can read the private count of unread certificates.
    const int unreadCount = command.m_unread;
    // The total includes unread certificates, so a damaged period reads as, say, "47 of 50".
    out << QStringLiteral("%1 of %2 certificates written to %3")
               .arg(written)
               .arg(total + unreadCount)
               .arg(options.outFolder)
        << Qt::endl;
    if (!unread.isEmpty())
        err << "telvar-cli pdf: " << unread << Qt::endl;
    // Any damage report gives exit code 1 even when every certificate that was read was written.
    return failed == 0 && unread.isEmpty() ? 0 : kExitFailed;
}
