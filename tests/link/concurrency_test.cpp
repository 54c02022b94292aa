// The link's threads as the terminal runs them: bytes and ticks arrive on their own threads
// under the link lock while the main loop delivers and transmits and a key source changes the
// key states. Meant for the ThreadSanitizer build; here it checks that every delivery
// copies one whole frame.
#include <atomic>
#include <thread>
#include <vector>

#include "link/frame.h"
#include "link/test_support.h"

namespace q47::test {
namespace {

TEST(LinkThreads, DeliveryAlwaysSeesOneWholeFrame) {
  SentMessages sink;
  install_sink(sink);
  constexpr int kFrames = 2000;
  std::atomic<bool> done{false};
  std::thread serial([&] {
    for (int i = 0; i < kFrames; ++i) {
      const auto b = static_cast<u8>(i);
      feed(frame_y(data6{b, b, b, b, b, b, b, b}));
    }
    done = true;
  });
  std::thread tick([&] {
    while (!done) ticks(1);
  });
  std::thread keys([&] {
    for (int i = 0; !done; ++i) Fn1 = static_cast<std::int16_t>(i & 1);
  });
  while (!done) {
    SendSts();
    RecvSts(LEN);
    const auto record = bytes_of(DATA6);
    ASSERT_EQ(std::vector<u8>(8, record[0]), record) << "a delivery mixed two frames";
    (void)bflag.load();
    (void)ComErr.load();
  }
  serial.join();
  tick.join();
  keys.join();
  RecvSts(LEN);
  EXPECT_EQ(DATA6.KOLEC, static_cast<u8>(kFrames - 1));
  EXPECT_EQ(link_stats().frames_accepted, std::uint64_t{kFrames})
      << "a frame is fed under one hold";
}

}  // namespace
}  // namespace q47::test
