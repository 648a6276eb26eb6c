/*
 * Opens a web address or a file with the desktop's own handler, or merely records the request
 * while the interaction driver is active.
 */
#include "forms/shell.h"

#include <QDesktopServices>
#include <QUrl>
#include <filesystem>

#include "forms/application.h"
#include "forms/interaction.h"
#include "text.h"

namespace forms {
namespace {

QUrl urlOf(std::string_view target) {
    if (target.find("://") != std::string_view::npos) return QUrl(toQt(target));
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(std::filesystem::path(target), ec);
    return QUrl::fromLocalFile(toQt(ec ? std::string(target) : absolute.string()));
}

}  // namespace

bool shellOpen(std::string_view target) {
    auto& driver = Interaction::instance();
    if (driver.active()) {
        driver.record(event::ShellOpen{std::string(target), false});
        return true;
    }
    ensureApplication();
    const bool opened = QDesktopServices::openUrl(urlOf(target));
    // The flag true says that opening was attempted, not that it worked; the return value tells
    // that.
    driver.record(event::ShellOpen{std::string(target), true});
    return opened;
}

}  // namespace forms
