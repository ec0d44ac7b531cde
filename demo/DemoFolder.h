#pragma once

#include <QString>

// Lays out a demo program folder: CERTI.INI pointing at demo databases with a small catalogue
// of source types, customers and stored certificates, the list files, logos and signature
// pictures, and sample production spreadsheets. Refuses a folder that already holds CERTI.INI.
bool CreateDemoFolder(const QString& folder, QString& error);
