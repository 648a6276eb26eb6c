#pragma once
#include <string_view>

// Texts of schema.sql, data.sql and settings.ini.in, built into the library so a company can be
// created from any working folder.
namespace demo::resources {

extern const std::string_view schemaSql;
extern const std::string_view dataSql;
extern const std::string_view settingsTemplate;

}  // namespace demo::resources
