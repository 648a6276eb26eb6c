#pragma once
// Fixtures of the forms tests: a QApplication for the test process, and an active driver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/interaction.h"

namespace formstest {

class QtTest : public testing::Test {
protected:
    void SetUp() override { forms::ensureApplication(); }
    void TearDown() override { forms::flushEvents(); }
};

// While a test of this kind runs, no box or modal window waits for anyone.
class DrivenTest : public QtTest {
protected:
    forms::Interaction& driver() { return forms::Interaction::instance(); }
    forms::Interaction::Session session_ = forms::Interaction::instance().activate();
};

template <class E>
std::vector<E> eventsOf(const std::vector<forms::InteractionEvent>& events) {
    std::vector<E> out;
    for (const auto& e : events)
        if (const auto* typed = std::get_if<E>(&e)) out.push_back(*typed);
    return out;
}

}  // namespace formstest
