#pragma once

// Words of ODPI-C's message when the Oracle client library cannot be loaded: it names
// libclntsh on POSIX systems and speaks of the "Oracle Client library" on Windows.
#ifdef _WIN32
inline constexpr const char* kClientLoaderWords = "Oracle Client library";
#else
inline constexpr const char* kClientLoaderWords = "libclntsh";
#endif
