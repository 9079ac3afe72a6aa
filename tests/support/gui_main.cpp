// The main of the window tests: one QApplication on the offscreen platform for all of them.

#include "shell/event_pump.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Every yield of a search processes the window events, so a test can press Stop at an exact
    // count; the program itself processes them at most every few milliseconds.
    shell::setEventYieldInterval(std::chrono::nanoseconds(0));
    return RUN_ALL_TESTS();
}
