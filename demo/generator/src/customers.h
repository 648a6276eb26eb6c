#pragma once
// Generated customers, with the classification and head-office address the demo's have.
#include <string>
#include <vector>

#include "random.h"
#include "sqlite_db.h"

namespace demo::gen {

struct Customer {
    std::string code, name, street, local, postalCode, country, taxNumber;
};

// `count` new customers C000001, C000002 ...; with none asked, the demo's own customers.
std::vector<Customer> makeCustomers(Database& db, Random& random, long count);

}  // namespace demo::gen
