/*
 * Supplies the customers that documents are drawn from, either invented and inserted or read from
 * the demo company. Each invented customer gets a row in CLIENTES, CLCLIE and MORADAS, and is also
 * kept in memory so that documents can copy its address and tax number. The random draws run in a
 * fixed order, so a change in their number or order changes everything generated after them.
 */
#include "customers.h"

#include <cstdio>

#include "word_lists.h"

namespace demo::gen {
namespace {

// Pads with zeros to at least `width` digits: 'C', 42 and 6 give C000042. A longer number is not
// cut.
std::string numbered(char prefix, long n, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%c%0*ld", prefix, width, n);
    return text;
}

// Hands the place back through `place` because its language goes into the table but has no field
// in Customer.
Customer invent(Random& random, long n, const words::Place*& place) {
    place = &random.pick(words::kPlaces);
    const std::string name = std::string(random.pick(words::kTrades)) + " " +
                             std::string(random.pick(words::kSurnames)) + " " +
                             std::string(random.pick(words::kForms));
    const std::string street =
        std::string(random.pick(words::kStreets)) + ", " + std::to_string(random.between(1, 480));
    // Values follow the field order of Customer. The tax number comes from n, so customer 42 gets
    // 500000042 and no two in a run share one.
    return {numbered('C', n, 6),
            name,
            street,
            std::string(place->local),
            std::string(place->postalCode),
            std::string(place->country),
            std::to_string(500000000 + n)};
}

std::vector<Customer> demoCustomers(Database& db) {
    std::vector<Customer> customers;
    // The fixed order matters, since customers are later picked at random from this list and the
    // same seed should pick the same ones.
    auto st = db.prepare(
        "SELECT CODIGO, NOME, MORADA, LOCAL, CDPOSTAL, PAIS, NCONTRIB FROM CLIENTES ORDER BY CODIGO");
    while (st.nextRow())
        customers.push_back({st.columnText(0), st.columnText(1), st.columnText(2), st.columnText(3),
                             st.columnText(4), st.columnText(5), st.columnText(6)});
    return customers;
}

}  // namespace

std::vector<Customer> makeCustomers(Database& db, Random& random, long count) {
    if (count <= 0) return demoCustomers(db);
    auto customer = db.prepare(
        "INSERT INTO CLIENTES (CODIGO, NOME, MORADA, LOCAL, CDPOSTAL, PAIS, NCONTRIB, IDIOMA) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    auto classification = db.prepare("INSERT INTO CLCLIE (CODIGO, CL01) VALUES (?, ?)");
    auto address =
        db.prepare("INSERT INTO MORADAS (TPTERC, TERCEIRO, TPMORADA, MORADA) VALUES (2, ?, 'SEDE', ?)");
    std::vector<Customer> customers;
    customers.reserve(static_cast<std::size_t>(count));
    for (long n = 1; n <= count; ++n) {
        const words::Place* place = nullptr;
        Customer c = invent(random, n, place);
        customer.text(c.code)
            .text(c.name)
            .text(c.street)
            .text(c.local)
            .text(c.postalCode)
            .text(c.country)
            .text(c.taxNumber)
            .text(place->language)
            .run();
        // The customer's own code serves as its classification too.
        classification.text(c.code).text(c.code).run();
        address.text(c.code).text(c.street + " - " + c.postalCode + " " + c.local).run();
        // Moved last, because the statements above still read the fields of c.
        customers.push_back(std::move(c));
    }
    return customers;
}

}  // namespace demo::gen
