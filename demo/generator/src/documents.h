#pragma once
// Generated documents: header, lines, the header's counter-mark and the lines' characteristics,
// with the totals the header derives from its lines.
#include <string>
#include <vector>

#include "customers.h"
#include "masters.h"
#include "random.h"
#include "sqlite_db.h"

namespace demo::gen {

struct DocumentType {
    std::string code;  // series 1 of it
    int area;          // AREAG
    bool convertible;  // an internal document may already be converted into an order
};

class DocumentWriter {
public:
    DocumentWriter(Database& db, const Masters& masters, const std::vector<Customer>& customers,
                   Random& random, int linesPerDocument);

    // `count` documents, half in each of the two years before `year` and it, spread over each
    // year in number order and numbered after the last the company has.
    void write(const DocumentType& type, long count, int year);

    long long lines() const { return lines_; }
    long long extensionLines() const { return extensionLines_; }

private:
    struct Line;
    struct Header;
    void writeOne(const DocumentType& type, long number, int year, int day);
    std::vector<Line> makeLines(int day, bool abroad);
    void insertHeader(const Header& h, const std::vector<Line>& lines);
    void insertLines(const Header& h, const std::vector<Line>& lines);

    Database& db_;
    const Masters& masters_;
    const std::vector<Customer>& customers_;
    Random& random_;
    int linesPerDocument_;
    Statement header_, line_, extensionHeader_, extensionLine_;
    long long lines_ = 0, extensionLines_ = 0;
};

}  // namespace demo::gen
