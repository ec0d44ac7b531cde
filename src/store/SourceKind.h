#pragma once

// Kind of a certificate as stored in P_S_CO: sealed sources or unsealed material.
enum class SourceKind : int { Unsealed = 0, Sealed = 1 };
