#pragma once
// The grid component's property exchange: nested sections of named values, written as XML. A
// caller prepares one with a root section, lets grids exchange their state into sections of it
// and saves it to a file.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace controls {

class PropExchange {
public:
    PropExchange() = default;
    explicit PropExchange(std::string name) : name_(std::move(name)) {}

    // Prepares for writing XML under `root`; answers whether it is ready. Reading is not offered.
    bool createAsXml(bool loading, std::string_view root);
    bool ready() const { return ready_; }

    const std::string& name() const { return name_; }
    // The first section of that name, made when there is none.
    PropExchange& section(std::string_view name);
    // A new section, also beside others of the same name.
    PropExchange& addSection(std::string_view name);
    const std::vector<std::unique_ptr<PropExchange>>& sections() const { return sections_; }

    void setValue(std::string_view name, std::string value);
    // nullptr when there is no such value.
    const std::string* value(std::string_view name) const;

    std::string toXml() const;
    // Takes a Windows path text; raises 75 when the file cannot be written.
    void saveToFile(std::string_view path) const;

private:
    std::string name_;
    bool ready_ = false;
    std::vector<std::pair<std::string, std::string>> values_;
    std::vector<std::unique_ptr<PropExchange>> sections_;
};

}  // namespace controls
