#pragma once
// Exports of a laid-out report: PDF, an Excel workbook of its records, e-mail.
#include <filesystem>
#include <string>

#include "reports/layout.h"

namespace reports {

// A workbook with one row per record: the group header and detail fields as columns, headed
// by the page header's texts above them. Written through the spreadsheet object model
// ("Excel.Application"): .xlsx as it is, any other name in the Excel 97 format.
void writeWorkbook(const Layout& layout, const std::filesystem::path& file);

struct MailRequest {
    std::string to;  // recipients separated by ";" or ","
    std::string subject;
    std::string body;
    std::filesystem::path attachment;
};

// Hands the message to the desktop's mail client (xdg-email). While the interaction driver is
// active it is recorded and not sent. Answers the request as it would run.
std::string sendMail(const MailRequest& request);

}  // namespace reports
