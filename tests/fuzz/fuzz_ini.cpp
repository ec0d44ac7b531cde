// libFuzzer target for the two INI files: every input is read as CERTI.INI (from a file, through
// the Windows-1250 decoder) and parsed as ISSUER.INI.
#include "config/CertiIni.h"
#include "document/IssuerConfig.h"

#include <QCoreApplication>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IssuerConfig::Parse(bytes);

    static const QString path =
        QStringLiteral("/tmp/fuzz_ini_%1.ini").arg(QCoreApplication::applicationPid());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();
    CertiIni::Read(path);
    return 0;
}
