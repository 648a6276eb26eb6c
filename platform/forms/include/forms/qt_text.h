#pragma once
// Text at the Qt boundary: UTF-8 inside, QString only where Qt wants it.
#include <QString>
#include <string>
#include <string_view>

namespace forms {

inline QString toQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string fromQt(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace forms
