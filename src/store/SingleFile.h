#pragma once

#include "base/Result.h"

class Database;

// Puts an open database file back to the rollback journal, for a file that is handed on as one
// file (it can then also be read from read-only media).
Status UseRollbackJournal(Database& db);
