// The frame receiver fed byte by byte, the delivery into the records, the gap rule and the
// watchdog, all in virtual time (ticks are explicit calls).
#include <array>
#include <cstdint>
#include <vector>

#include "core/terminal_state.h"
#include "link/frame.h"
#include "link/test_support.h"

namespace q47::test {
namespace {

// The checksum is the last byte, and raising it by one leaves the byte sum at 1 instead of 0
// modulo 256. The frame must not be empty.
std::vector<u8> frame_with_changed_checksum(std::vector<u8> frame) {
  frame.back() = static_cast<u8>(frame.back() + 1);
  return frame;
}

// Feeding only accepts the frame; the record still holds zeros until RecvSts copies the payload
// over.
TEST(Receiver, GoodFrameReachesTheRecordsOnTheNextDelivery) {
  const auto payload = pattern(8, 0x31);
  feed(encode_frame('Y', payload));
  EXPECT_EQ(bytes_of(DATA6), std::vector<u8>(8, 0)) << "records change only in RecvSts";
  RecvSts(LEN);
  EXPECT_EQ(bytes_of(DATA6), payload);
  EXPECT_EQ(ComErr.load(), 0);
  EXPECT_EQ(wdog.load(), 90);
  EXPECT_EQ(link_stats().frames_accepted, 1u);
}

TEST(Receiver, ChangedChecksumDropsTheFrameAndKeepsTheLastGoodOne) {
  feed(encode_frame('Y', pattern(8, 0x10)));
  // Five ticks take the watchdog from 90 to 85, so a wrong restart by the dropped frame would show
  // as 90.
  ticks(5);
  const auto kept = dbuf2;
  feed(frame_with_changed_checksum(encode_frame('Y', pattern(8, 0x40))));
  RecvSts(LEN);
  EXPECT_EQ(bytes_of(DATA6), pattern(8, 0x10));
  EXPECT_EQ(dbuf2, kept);
  EXPECT_EQ(wdog.load(), 85) << "a dropped frame does not restart the watchdog";
  EXPECT_EQ(link_stats().frames_bad_checksum, 1u);
}

// The four bytes 0xAA, 0x5A, 0x00 and 0xFC add up to 0x200, which is 0 modulo 256. ComErr clears
// as soon as the frame is fed, before any delivery, and the delivery that follows leaves the
// records alone.
TEST(Receiver, EmptyZFrameIsASignOfLifeOnly) {
  EXPECT_EQ(frame_z(), (std::vector<u8>{0xAA, 0x5A, 0x00, 0xFC}));
  DATA3.REZIM = 7;
  ComErr.store(1);
  feed(frame_z());
  EXPECT_EQ(ComErr.load(), 0);
  EXPECT_EQ(wdog.load(), 90);
  RecvSts(LEN);
  EXPECT_EQ(DATA3.REZIM, 7);
  EXPECT_EQ(ComErr.load(), 0);
}

TEST(Receiver, LetterTableDecidesWhatIsAFrame) {
  struct Case {
    u8 letter;
    bool accepted;
  };
  // 'T' and '[' are the direct neighbours of the range U to Z, so they catch a bound that is off
  // by one; 'u' shows that case matters.
  const Case cases[] = {{'U', true},   {'V', true},   {'W', true},  {'X', true},
                        {'Y', true},   {'Z', true},   {'T', false}, {'[', false},
                        {0x00, false}, {0xAA, false}, {'u', false}};
  for (const auto& c : cases) {
    reset_terminal_state();
    feed(encode_frame(c.letter, pattern(4, 1)));
    EXPECT_EQ(link_stats().frames_accepted, c.accepted ? 1u : 0u) << int{c.letter};
    EXPECT_EQ(link_stats().frames_bad_letter, c.accepted ? 0u : 1u) << int{c.letter};
  }
}

// The second 0xAA is taken as the letter and rejected, and it does not count as a new start. No
// later byte of this frame is 0xAA, so the receiver stays idle until the next frame.
TEST(Receiver, TwoStartBytesLoseThatFrame) {
  std::vector<u8> bytes{0xAA};
  const auto frame = encode_frame('Y', pattern(8, 0x50));
  bytes.insert(bytes.end(), frame.begin(), frame.end());
  feed(bytes);
  EXPECT_EQ(link_stats().frames_accepted, 0u);
  EXPECT_EQ(comsts, 0) << "the letter and the rest are read while waiting for a start";
  feed(frame);
  EXPECT_EQ(link_stats().frames_accepted, 1u);
}

TEST(Receiver, NoiseBeforeTheStartByteIsIgnored) {
  // The last two noise bytes are a valid letter 'Y' and the length 8, which must mean nothing
  // without a start byte before them.
  std::vector<u8> bytes{0x00, 0x55, 0xFF, 0x59, 0x08};
  const auto frame = encode_frame('Y', pattern(8, 0x50));
  bytes.insert(bytes.end(), frame.begin(), frame.end());
  feed(bytes);
  RecvSts(LEN);
  EXPECT_EQ(bytes_of(DATA6), pattern(8, 0x50));
}

TEST(Receiver, UFrameFillsProgramThenStatus) {
  // 141 bytes are 52 for DATA1 followed by 89 for DATA3.
  const auto payload = pattern(141, 0);
  feed(encode_frame('U', payload));
  RecvSts(LEN);
  EXPECT_EQ(bytes_of(DATA1), std::vector<u8>(payload.begin(), payload.begin() + 52));
  EXPECT_EQ(bytes_of(DATA3), std::vector<u8>(payload.begin() + 52, payload.end()));
}

TEST(Receiver, EachLetterFillsItsRecords) {
  struct Case {
    u8 letter;
    std::size_t first_size;
    // A function rather than a stored copy, because the record must be read after the delivery and
    // not when the table is built.
    std::vector<u8> (*first_record)();
    bool with_status;
  };
  const Case cases[] = {
      {'V', 75, [] { return bytes_of(DATA2); }, true},
      {'W', 52, [] { return bytes_of(DATA4); }, true},
      {'X', 52, [] { return bytes_of(DATA5); }, true},
      {'Y', 8, [] { return bytes_of(DATA6); }, false},
  };
  for (const auto& c : cases) {
    reset_terminal_state();
    const auto start_status = bytes_of(DATA3);
    // Y gets 89 extra bytes too, although it carries no status; they must be ignored and DATA3
    // must keep its start value.
    const auto payload = pattern(c.first_size + 89, c.letter);
    feed(encode_frame(c.letter, payload));
    RecvSts(LEN);
    EXPECT_EQ(c.first_record(), std::vector<u8>(payload.begin(), payload.begin() + c.first_size))
        << c.letter;
    const auto status = c.with_status
                            ? std::vector<u8>(payload.begin() + c.first_size, payload.end())
                            : start_status;
    EXPECT_EQ(bytes_of(DATA3), status) << c.letter;
    EXPECT_EQ(bytes_of(DATA1), std::vector<u8>(52, 0)) << c.letter;
  }
}

// Accepted payloads share one buffer that is not cleared between frames. The U frame replaces
// bytes 0 to 9, so DATA1 gets 10 new bytes and 42 old ones, and DATA3 gets bytes 52 to 140 of the
// V payload.
TEST(Receiver, ShortPayloadTakesTheRestFromEarlierFrames) {
  const auto earlier = pattern(164, 0x80);
  feed(encode_frame('V', earlier));
  const auto short_payload = pattern(10, 0x01);
  feed(encode_frame('U', short_payload));
  RecvSts(LEN);
  auto program = earlier;
  std::copy(short_payload.begin(), short_payload.end(), program.begin());
  EXPECT_EQ(bytes_of(DATA1), std::vector<u8>(program.begin(), program.begin() + 52));
  EXPECT_EQ(bytes_of(DATA3), std::vector<u8>(earlier.begin() + 52, earlier.begin() + 141));
}

TEST(Receiver, ShortPayloadBeforeAnyLongFrameReadsZeros) {
  feed(encode_frame('Y', pattern(3, 0x21)));
  RecvSts(LEN);
  EXPECT_EQ(bytes_of(DATA6), (std::vector<u8>{0x21, 0x22, 0x23, 0, 0, 0, 0, 0}));
}

TEST(Receiver, LongestPayloadIsAcceptedAndTheExtraIgnored) {
  const auto payload = pattern(255, 0x07);
  feed(encode_frame('Y', payload));
  RecvSts(LEN);
  EXPECT_EQ(bytes_of(DATA6), std::vector<u8>(payload.begin(), payload.begin() + 8));
  // dbuf2 holds the length at index 1 and the payload from index 2, so the last of 255 payload
  // bytes sits at index 256.
  EXPECT_EQ(dbuf2[1], 255);
  EXPECT_EQ(dbuf2[2 + 254], payload[254]);
}

// The first copy is cut to the 75 bytes of DATA2, but the read position still moves on by the full
// announced 255. The status copy therefore starts at index 2 + 255 = 257 and finds a single byte
// there.
TEST(Receiver, OversizedLengthsStayInsideRecordsAndBuffer) {
  auto status = bytes_of(DATA3);
  feed(encode_frame('V', pattern(255, 0x01)));
  const std::array<u8, 6> oversized{255, 255, 255, 255, 255, 255};
  RecvSts(oversized);
  EXPECT_EQ(bytes_of(DATA2), pattern(75, 0x01));
  status[0] = dbuf2[257];  // the one stored byte left after the first copy; the rest untouched
  EXPECT_EQ(bytes_of(DATA3), status);
}

TEST(Receiver, YFrameLeavesTheStatusOfTheLastStatusFrame) {
  feed(frame_w(data4{}, [] {
    data3 status{};
    status.REZIM = 0x21;
    return status;
  }()));
  RecvSts(LEN);
  feed(encode_frame('Y', pattern(8, 9)));
  RecvSts(LEN);
  EXPECT_EQ(DATA3.REZIM, 0x21);
  EXPECT_EQ(bytes_of(DATA6), pattern(8, 9));
}

TEST(Receiver, ScreenOverwriteOfProgramIsUndoneOnlyByAUFrame) {
  data1 program{};
  program.T1 = 12;
  feed(frame_u(program, data3{}));
  RecvSts(LEN);
  DATA1.T1 = 99;
  RecvSts(LEN);
  EXPECT_EQ(DATA1.T1, 12) << "the last good U frame is delivered again";
  // The Z frame becomes the last accepted frame and carries no record, so the next pass has
  // nothing to write over the 99.
  feed(frame_z());
  DATA1.T1 = 99;
  RecvSts(LEN);
  EXPECT_EQ(DATA1.T1, 99);
}

// The first six bytes are the start, letter, length and three payload bytes. Two silent ticks are
// tolerated and the third abandons the frame; ten ticks still count as one gap, and the leftover
// bytes are ignored.
TEST(Receiver, GapRuleAbandonsAFrameAfterThreeSilentTicks) {
  struct Case {
    int silent_ticks;
    bool accepted;
  };
  const Case cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {10, false}};
  const auto frame = encode_frame('Y', pattern(8, 0x61));
  for (const auto& c : cases) {
    reset_terminal_state();
    feed(std::span(frame).first(6));
    ticks(c.silent_ticks);
    feed(std::span(frame).subspan(6));
    EXPECT_EQ(link_stats().frames_accepted, c.accepted ? 1u : 0u) << c.silent_ticks;
    EXPECT_EQ(link_stats().frames_gap, c.accepted ? 0u : 1u) << c.silent_ticks;
  }
}

// The 12 bytes take 24 ticks in all, far over the limit, yet no single pause reaches three.
TEST(Receiver, EveryByteRestartsTheGapTimer) {
  const auto frame = encode_frame('Y', pattern(8, 0x61));
  for (const u8 b : frame) {
    feed(std::span(&b, 1));
    ticks(2);
  }
  EXPECT_EQ(link_stats().frames_accepted, 1u);
}

TEST(Receiver, WatchdogRaisesComErrOnTheFirstPassAfterNinetyTicks) {
  RecvSts(LEN);
  EXPECT_EQ(ComErr.load(), 1) << "lost until the first good frame";
  feed(frame_z());
  EXPECT_EQ(ComErr.load(), 0);
  // After 89 ticks the watchdog still stands at 1, so every pass in this loop must find the link
  // up.
  for (int tick = 1; tick < 90; ++tick) {
    ticks(1);
    RecvSts(LEN);
    ASSERT_EQ(ComErr.load(), 0) << "after " << tick << " ticks";
  }
  ticks(1);
  RecvSts(LEN);
  EXPECT_EQ(ComErr.load(), 1);
  EXPECT_EQ(wdog.load(), 0);
  // One step below 0 would wrap the unsigned byte to 255 and make a lost link look alive.
  ticks(3);
  EXPECT_EQ(wdog.load(), 0) << "the watchdog stops at 0";
  feed(frame_z());
  RecvSts(LEN);
  EXPECT_EQ(ComErr.load(), 0) << "the link resumes with the next good frame";
}

// The line carries one noise byte, three 4-byte frames and a start with a bad letter, 15 bytes in
// all, and every one counts as received. The good frame right after the bad checksum must be
// accepted without a pause.
TEST(Receiver, CountersFollowTheLine) {
  std::vector<u8> bytes{0x01};
  for (const auto& f : {frame_z(), frame_with_changed_checksum(frame_z()), frame_z()}) {
    bytes.insert(bytes.end(), f.begin(), f.end());
  }
  bytes.insert(bytes.end(), {0xAA, 0x00});
  feed(bytes);
  const LinkStats stats = link_stats();
  EXPECT_EQ(stats.bytes_received, bytes.size());
  EXPECT_EQ(stats.frames_accepted, 2u);
  EXPECT_EQ(stats.frames_bad_checksum, 1u);
  EXPECT_EQ(stats.frames_bad_letter, 1u);
}

// Start, letter, length and checksum add four bytes to the payload, so 255 gives 259. A length of
// 256 does not fit in one byte and throws.
TEST(FrameEncoder, RejectsPayloadsTheLengthByteCannotAnnounce) {
  EXPECT_EQ(encode_frame('Y', pattern(255, 0)).size(), 259u);
  EXPECT_THROW(encode_frame('Y', pattern(256, 0)), std::length_error);
}

// For 'Y' with the payload 1 to 8 the sum before the checksum is 170 + 89 + 8 + 36 = 303, or 47
// modulo 256, so the checksum is 209.
TEST(FrameEncoder, ChecksumMakesTheByteSumZero) {
  for (const auto& frame : {frame_u(data1{}, data3{}), frame_y(data6{1, 2, 3, 4, 5, 6, 7, 8}),
                            encode_frame('X', pattern(141, 0xF0))}) {
    unsigned sum = 0;
    for (const u8 b : frame) sum += b;
    EXPECT_EQ(sum % 256, 0u);
    EXPECT_EQ(frame[2] + 4u, frame.size());
  }
}

}  // namespace
}  // namespace q47::test
