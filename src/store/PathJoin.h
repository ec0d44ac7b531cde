#pragma once

#include <QString>

// Joins a folder and one of the system's fixed relative names ("\DATABASE\CERTIFIKATY.MDB",
// "\LOGO\logo.jpg"): backslashes become '/', spelling and letter case are kept, and exactly one
// separator stands between the two parts. An empty folder gives the relative name from the root.
QString JoinRelative(const QString& folder, const QString& relativeName);
