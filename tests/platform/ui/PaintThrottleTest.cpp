/*
 * Checks PaintThrottle's contract. Constructing it turns off updates on the listed widgets only.
 * beforeEvents runs a frame, re-enabling the widgets and calling the callback, only once the
 * interval has passed, and afterEvents turns the widgets off again. The throttle's end re-enables
 * them and runs one last frame, even when it is left by an exception.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <stdexcept>

#include "platform/ui/PaintThrottle.h"

using ledgora::ui::PaintThrottle;

TEST(PaintThrottle, HoldsRepaintsBetweenFramesAndReleasesThemAtTheEnd) {
    QWidget held;
    QWidget other;
    int frames = 0;
    {
        // With an hour's interval, no frame is due inside this block.
        PaintThrottle throttle(
            {&held}, [&] { ++frames; }, 3'600'000);
        EXPECT_FALSE(held.updatesEnabled());
        EXPECT_TRUE(other.updatesEnabled());
        throttle.beforeEvents();  // the frame interval has not passed
        EXPECT_FALSE(held.updatesEnabled());
        EXPECT_EQ(frames, 0);
    }
    EXPECT_TRUE(held.updatesEnabled());
    EXPECT_EQ(frames, 1);

    frames = 0;
    try {
        PaintThrottle throttle(
            {&held}, [&] { ++frames; }, 0);
        throttle.beforeEvents();  // every step is a frame
        EXPECT_TRUE(held.updatesEnabled());
        EXPECT_EQ(frames, 1);
        throttle.afterEvents();
        EXPECT_FALSE(held.updatesEnabled());
        // Leaving by exception still runs the destructor's final frame, so frames reaches 2.
        throw std::runtime_error("the loop failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(held.updatesEnabled());
    EXPECT_EQ(frames, 2);
}
