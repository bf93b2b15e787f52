#pragma once
#include "reportpages.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace plat {

// A prepared report kept in a file of our own, to be opened again in the preview without its
// data: a versioned binary file, read as hostile input (every count, length and number checked
// against the limits below before it is used).
struct PreparedReportLimits {
    static constexpr qint64 fileBytes = 64 << 20;
    static constexpr int fonts = 256;
    static constexpr int familyBytes = 256;
    static constexpr int pages = 20000;
    static constexpr int itemsPerPage = 50000;
    static constexpr int textBytes = 65536;
    static constexpr double pageSide = 1200;  // mm
    static constexpr double position = 10000; // mm either way of the paper's corner
    static constexpr double fontSize = 144;   // pt
    static constexpr double lineWidth = 20;   // mm
};

// The file's suffix and the filter of its file dialogs.
QString preparedReportSuffix();
QString preparedReportFilter();

QByteArray preparedReportBytes(const PreparedReport& report);
// On a refusal nothing, and the reason (Chinese) in *error.
std::optional<PreparedReport> parsePreparedReport(const QByteArray& bytes, QString* error);

// Writes the whole file or leaves the old one; false with a message naming the file.
bool writePreparedReport(const PreparedReport& report, const QString& path, QString* error);
// Reads a file; a refusal gives a message naming the file.
std::optional<PreparedReport> readPreparedReport(const QString& path, QString* error);

} // namespace plat
