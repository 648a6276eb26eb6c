#pragma once
// What the demo company already has that generated documents refer to.
#include <optional>
#include <string>
#include <vector>

#include "sqlite_db.h"

namespace demo::gen {

struct Article {
    std::string code, name, unit, tariff;
    double price = 0, vat = 0, volume = 0;
    std::optional<double> packages;  // no characteristics row for articles without (services)
    int treatment = 0;
};

struct Named {
    long long code = 0;
    std::string name;
};

struct Masters {
    std::vector<Article> articles;
    std::vector<Named> finishes;
    std::vector<Named> treatments;
    std::vector<std::string> categories;
};

Masters readMasters(Database& db);

// The last number of a type's series 1 in a year (0 when it has none).
long lastNumber(Database& db, const std::string& type, int year);

}  // namespace demo::gen
