// The buffered mouse without a display: buffer size, overflow, order,
// acquisition with and without focus, the loss sequence and notifications.
#include <gtest/gtest.h>

#include <vector>

#include "platform/error.h"
#include "platform/sdl/input_hub.h"
#include "platform/sdl/mouse_device.h"
#include "sdl_test_support.h"

namespace {

using platform::MouseItem;
using platform::sdl::InputHub;
using platform::sdl::MouseDevice;
using sdltest::ErrorOf;

// The signed count is stored in the unsigned data field, so -3 becomes 0xFFFFFFFD; casting back to
// int32_t gives -3 again. The sequence field is not set here.
MouseItem Move(int32_t counts) {
  MouseItem item;
  item.offset = platform::kMouseOffsetX;
  item.data = uint32_t(counts);
  return item;
}

// Drains the hub's pending events. Reading them also clears them, so a second call reports only
// what was signalled in between.
std::vector<int32_t> Signalled(InputHub& hub) {
  std::vector<int32_t> events;
  int32_t e = 0;
  while (hub.TakeSignalled(e)) events.push_back(e);
  return events;
}

// A mouse set up the way the game does it, with the window focused.
struct GameMouse {
  InputHub hub;
  // The hub is declared first, so it is built before the mouse that refers to it and destroyed
  // after it.
  MouseDevice mouse{hub};
  explicit GameMouse(int32_t items = 10) {
    // The focus has to come before Acquire, because a foreground mouse is refused without it.
    hub.SetFocus(true);
    mouse.SetCommonDataFormat(platform::kFormatMouse);
    mouse.SetCooperativeLevel(1, platform::kCoopExclusive | platform::kCoopForeground);
    mouse.SetBufferSize(items);
    mouse.SetEventNotification(7);
    mouse.Acquire();
    // Throws away any signal left over from the set-up, so that a test sees only the ones it
    // causes itself.
    Signalled(hub);
  }
  std::vector<int32_t> Read(int32_t capacity = 10) {
    // The extra element keeps the array non-empty even for a capacity of 0.
    std::vector<MouseItem> items(size_t(capacity) + 1);
    const int32_t n = mouse.GetDeviceData(items.data(), capacity);
    std::vector<int32_t> counts;
    for (int32_t i = 0; i < n; ++i) counts.push_back(int32_t(items[size_t(i)].data));
    return counts;
  }
};

TEST(MouseDevice, ItemsComeOutOldestFirstAndAreRemoved) {
  GameMouse m;
  for (int32_t c : {5, -3, 40}) m.hub.DeliverMouse(Move(c));
  // A read with capacity 2 removes just those two items; the 40 stays queued for the next read.
  EXPECT_EQ(m.Read(2), (std::vector<int32_t>{5, -3}));
  EXPECT_EQ(m.Read(), (std::vector<int32_t>{40}));
  EXPECT_EQ(m.Read(), (std::vector<int32_t>{}));
}

TEST(MouseDevice, ItemsBeyondTheBufferSizeAreDroppedAndCounted) {
  // With size 10 and 14 delivered, items 1 to 10 are kept and 11 to 14 are dropped, so Dropped
  // gives 4. Size 0 keeps nothing and counts all 4 as dropped.
  struct { int32_t bufferSize, delivered, kept; } cases[] = {
      {10, 9, 9}, {10, 10, 10}, {10, 14, 10}, {3, 5, 3}, {0, 4, 0},
  };
  for (const auto& c : cases) {
    GameMouse m(c.bufferSize);
    for (int32_t i = 1; i <= c.delivered; ++i) m.hub.DeliverMouse(Move(i));
    std::vector<int32_t> expected;
    for (int32_t i = 1; i <= c.kept; ++i) expected.push_back(i);  // the newest are the ones lost
    // The capacity of 16 exceeds the largest delivery, 14, so the buffer size alone limits what
    // comes back.
    EXPECT_EQ(m.Read(16), expected) << c.bufferSize << " / " << c.delivered;
    EXPECT_EQ(m.mouse.Dropped(), uint64_t(c.delivered - c.kept)) << c.bufferSize << " / " << c.delivered;
  }
}

TEST(MouseDevice, ArrivingItemsSignalTheEventOncePerYield) {
  GameMouse m;
  m.hub.DeliverMouse(Move(1));
  m.hub.DeliverMouse(Move(2));
  // Two items arrived before this drain, yet event 7 is pending only once.
  EXPECT_EQ(Signalled(m.hub), (std::vector<int32_t>{7}));
  EXPECT_EQ(Signalled(m.hub), (std::vector<int32_t>{}));
}

TEST(MouseDevice, ItemsKeepTheirOffsetsAndGetRisingSequenceNumbers) {
  GameMouse m;
  MouseItem press;
  press.offset = platform::kMouseOffsetButton0;
  press.data = platform::kMouseButtonDown;
  m.hub.DeliverMouse(Move(-4));
  m.hub.DeliverMouse(press);
  MouseItem items[10];
  ASSERT_EQ(m.mouse.GetDeviceData(items, 10), 2);
  // The offsets and the button value are written as literals, so a changed constant makes the test
  // fail.
  EXPECT_EQ(items[0].offset, 0u);
  EXPECT_EQ(int32_t(items[0].data), -4);
  EXPECT_EQ(items[1].offset, 12u);
  EXPECT_EQ(items[1].data, 0x80u);
  EXPECT_LT(items[0].sequence, items[1].sequence);
}

TEST(MouseDevice, AForegroundMouseNeedsTheFocusToBeAcquired) {
  InputHub hub;
  MouseDevice mouse(hub);
  mouse.SetCooperativeLevel(1, platform::kCoopExclusive | platform::kCoopForeground);
  mouse.SetBufferSize(10);
  // An Acquire that is refused leaves the mouse as it was: the read below gives the same code, not
  // kErrInputLost, since nothing was held that could be lost.
  EXPECT_EQ(ErrorOf([&] { mouse.Acquire(); }), platform::kErrNotAcquired);
  MouseItem items[10];
  EXPECT_EQ(ErrorOf([&] { mouse.GetDeviceData(items, 10); }), platform::kErrNotAcquired);
  hub.DeliverMouse(Move(3));  // not acquired: not buffered
  hub.SetFocus(true);
  EXPECT_EQ(ErrorOf([&] { mouse.Acquire(); }), 0);
  EXPECT_EQ(mouse.GetDeviceData(items, 10), 0);
}

TEST(MouseDevice, ABackgroundMouseIsAcquiredWithoutFocusAndKeepsIt) {
  InputHub hub;
  MouseDevice mouse(hub);
  mouse.SetCooperativeLevel(1, platform::kCoopNonExclusive | platform::kCoopBackground);
  mouse.SetBufferSize(10);
  EXPECT_EQ(ErrorOf([&] { mouse.Acquire(); }), 0);
  hub.SetFocus(true);
  // Gaining the focus and losing it again must not release a background mouse; the item delivered
  // next is still buffered.
  hub.SetFocus(false);
  hub.DeliverMouse(Move(3));
  MouseItem items[10];
  EXPECT_EQ(mouse.GetDeviceData(items, 10), 1);
  EXPECT_FALSE(hub.CaptureWanted());  // non-exclusive: the pointer stays free
}

TEST(MouseDevice, LosingFocusReportsInputLostOnceThenNotAcquired) {
  GameMouse m;
  m.hub.DeliverMouse(Move(9));
  m.hub.SetFocus(false);
  EXPECT_EQ(Signalled(m.hub), (std::vector<int32_t>{7}));  // the handler hears of the loss
  MouseItem items[10];
  EXPECT_EQ(ErrorOf([&] { m.mouse.GetDeviceData(items, 10); }), platform::kErrInputLost);
  // Only the first read after the loss gives kErrInputLost. A handler that misses it sees the same
  // code as for a mouse that was never acquired.
  EXPECT_EQ(ErrorOf([&] { m.mouse.GetDeviceData(items, 10); }), platform::kErrNotAcquired);
  EXPECT_EQ(ErrorOf([&] { m.mouse.Acquire(); }), platform::kErrNotAcquired);
  m.hub.DeliverMouse(Move(1));  // while away: not buffered
  EXPECT_EQ(m.mouse.Queued(), 0u);

  m.hub.SetFocus(true);
  // The returning focus signals the event although no item arrived and the mouse is not acquired.
  EXPECT_EQ(Signalled(m.hub), (std::vector<int32_t>{7}));  // so the handler re-acquires
  m.mouse.Acquire();
  EXPECT_EQ(m.Read(), (std::vector<int32_t>{}));  // nothing from before the loss
  m.hub.DeliverMouse(Move(2));
  EXPECT_EQ(m.Read(), (std::vector<int32_t>{2}));
}

TEST(MouseDevice, CaptureIsWantedWhileAnExclusiveMouseIsAcquiredWithFocus) {
  int changes = 0;
  InputHub hub;
  // The counter is declared before the hub and so outlives it, which the reference captured here
  // relies on.
  hub.onCaptureChanged = [&] { ++changes; };
  auto mouse = std::make_unique<MouseDevice>(hub);
  mouse->SetCooperativeLevel(1, platform::kCoopExclusive | platform::kCoopForeground);
  EXPECT_FALSE(hub.CaptureWanted());
  hub.SetFocus(true);
  mouse->Acquire();
  EXPECT_TRUE(hub.CaptureWanted());
  hub.SetFocus(false);
  EXPECT_FALSE(hub.CaptureWanted());
  hub.SetFocus(true);
  EXPECT_FALSE(hub.CaptureWanted());  // lost until acquired again
  mouse->Acquire();
  EXPECT_TRUE(hub.CaptureWanted());
  // Taken just before the reset, so the last check proves that destroying the device itself
  // reports the change.
  const int before = changes;
  mouse.reset();  // a level start replaces the device
  EXPECT_FALSE(hub.CaptureWanted());
  EXPECT_GT(changes, before);
}

TEST(MouseDevice, EveryAcquiredMouseGetsItsOwnCopy) {
  GameMouse m;
  MouseDevice second(m.hub);
  // This mouse sets neither a cooperative level nor an event; with the focus held it can still be
  // acquired and gets items.
  second.SetBufferSize(10);
  second.Acquire();
  m.hub.DeliverMouse(Move(6));
  MouseItem items[10];
  EXPECT_EQ(second.GetDeviceData(items, 10), 1);
  EXPECT_EQ(m.Read(), (std::vector<int32_t>{6}));
}

TEST(MouseDevice, TheMouseHasNoKeyboardState) {
  GameMouse m;
  platform::KeyboardState state;
  EXPECT_EQ(ErrorOf([&] { m.mouse.GetDeviceStateKeyboard(state); }), platform::kErrInvalidParam);
}

}  // namespace
