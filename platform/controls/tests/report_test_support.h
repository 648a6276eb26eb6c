#pragma once
#include <memory>
#include <string>
#include <vector>

#include "automation/convert.h"
#include "controls/report_control.h"
#include "controls_test_support.h"

namespace controlstest {

// A grid on a window of its own, with a way to hear its events as "Name arg0" texts.
class GridTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        window_->resize(640, 320);
        grid_ = new controls::ReportControl(window_.get());
        grid_->setObjectName("wndReport");
        grid_->resize(640, 320);
    }
    controls::ReportControl& grid() { return *grid_; }

    // Events with their first argument, BeforeDrawRow left out (drawing raises it at will).
    std::shared_ptr<std::vector<std::string>> listen(controls::ReportControl& g) {
        auto heard = std::make_shared<std::vector<std::string>>();
        connections_.push_back(g.events().connect([heard](std::string_view event, automation::Args& args) {
            if (event == "BeforeDrawRow") return;
            std::string line(event);
            if (!args.empty()) line += " " + automation::CStr(args[0]);
            heard->push_back(line);
        }));
        return heard;
    }

    controls::ReportControl* grid_ = nullptr;
    std::vector<automation::Connection> connections_;
};

}  // namespace controlstest
