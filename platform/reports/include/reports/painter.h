#pragma once
// Drawing laid-out pages with QPainter, whatever the device: screen, PDF or printer.
#include <QPainter>

#include "reports/layout.h"

namespace reports {

// Draws page `index` (0-based). The painter's coordinates must be twips from the page's top
// left corner; beginTwips sets that up for a device of the given resolution.
void paintPage(QPainter& painter, const Layout& layout, int index);
void beginTwips(QPainter& painter, double dotsPerInch);

}  // namespace reports
