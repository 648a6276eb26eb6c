#pragma once
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "forms/application.h"

namespace controlstest {

// A window to put controls on; it is not shown unless a test shows it.
class ControlsTest : public testing::Test {
protected:
    void SetUp() override {
        forms::ensureApplication();
        window_ = std::make_unique<QWidget>();
    }
    std::unique_ptr<QWidget> window_;
};

}  // namespace controlstest
