/*
 * Collects named values in a tree of sections and writes it as XML, sections as elements and
 * values as their attributes. createAsXml names the root and empties it, so it comes before any
 * filling. Values and sections keep the order they were added in.
 */
#include "controls/prop_exchange.h"

#include <QByteArray>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <algorithm>

#include "automation/com_error.h"
#include "automation/paths.h"

namespace controls {

namespace {

inline constexpr int errPathFileAccess = 75;

}  // namespace

// The old contents are dropped whatever the result, so references to earlier sections end here.
bool PropExchange::createAsXml(bool loading, std::string_view root) {
    name_ = root;
    values_.clear();
    sections_.clear();
    ready_ = !loading && !root.empty();
    return ready_;
}

PropExchange& PropExchange::section(std::string_view name) {
    auto it = std::ranges::find_if(sections_, [&](const auto& s) { return s->name_ == name; });
    return it != sections_.end() ? **it : addSection(name);
}

// Always appends, so sections of the same name can stand side by side; section() then finds the
// first of them.
PropExchange& PropExchange::addSection(std::string_view name) {
    // Each section has its own allocation, so references handed out stay valid while the vector
    // grows.
    sections_.push_back(std::make_unique<PropExchange>(std::string(name)));
    sections_.back()->ready_ = true;
    return *sections_.back();
}

// Setting a name again replaces the value in its old place. XML allows an attribute name only once
// in an element.
void PropExchange::setValue(std::string_view name, std::string value) {
    auto it = std::ranges::find_if(values_, [&](const auto& v) { return v.first == name; });
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace_back(std::string(name), std::move(value));
}

// The pointer holds only until values are added or cleared.
const std::string* PropExchange::value(std::string_view name) const {
    auto it = std::ranges::find_if(values_, [&](const auto& v) { return v.first == name; });
    return it == values_.end() ? nullptr : &it->second;
}

std::string PropExchange::toXml() const {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    struct Writer {
        QXmlStreamWriter& xml;
        void operator()(const PropExchange& s) {
            xml.writeStartElement(QString::fromStdString(s.name_));
            // Attributes must be written before the first child, while the element's start tag is
            // still open.
            for (const auto& [name, value] : s.values_)
                xml.writeAttribute(QString::fromStdString(name), QString::fromStdString(value));
            for (const auto& child : s.sections_) (*this)(*child);
            xml.writeEndElement();
        }
    };
    Writer{xml}(*this);
    xml.writeEndDocument();
    return out.toStdString();
}

void PropExchange::saveToFile(std::string_view path) const {
    const auto native = automation::nativePath(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
    // before that leaves the existing file as it was.
    QSaveFile file(QString::fromStdString(native.string()));
    const std::string xml = toXml();
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(xml.data(), static_cast<qint64>(xml.size())) != static_cast<qint64>(xml.size()) || !file.commit())
        automation::raise(errPathFileAccess, "Path/File access error", "PropExchange");
}

}  // namespace controls
