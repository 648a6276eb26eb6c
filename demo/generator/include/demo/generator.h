#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "demo/company.h"

// Large companies for benchmarks and load tests: the demo company, then as many customers,
// sales orders and internal documents as asked, with lines and extension rows of the demo's
// shape, dated in this year and the last.
namespace demo {

struct GeneratorOptions {
    long documents = 1000;         // sales orders, ENC series 1
    int linesPerDocument = 10;     // of orders and internal documents alike
    long customers = 100;          // 0: the demo's own customers take the documents
    long internalDocuments = 100;  // DI series 1
    std::uint64_t seed = 1;        // the same options and seed give the same company
    bool overwrite = false;
};

struct GeneratedCompany {
    CompanyFiles files;
    long customers = 0;
    long documents = 0;
    long internalDocuments = 0;
    long long lines = 0;           // document lines added
    long long extensionLines = 0;  // their characteristics rows
};

// Builds in one transaction with prepared statements and without syncing until the end. Raises
// CompanyError as createCompany does; a failure leaves no company behind.
GeneratedCompany generateCompany(const std::filesystem::path& folder, std::string_view code,
                                 const GeneratorOptions& options);

}  // namespace demo
