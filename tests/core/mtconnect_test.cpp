// The machine's state as MTConnect data: the values of every mode, of errors, warnings and a
// lost link; the observation buffer's sequence numbers at its edges; the request parser; and
// the SHDR lines and the PING exchange.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "core/machine_state.h"
#include "core/mtconnect_buffer.h"
#include "core/mtconnect_documents.h"
#include "core/mtconnect_mapping.h"
#include "core/mtconnect_request.h"
#include "core/shdr.h"

namespace q47::test {
namespace {

using namespace std::chrono_literals;

// Builds the state from one status and a new tracker. The positions are big-endian 24-bit two's
// complement in micrometres: 00 30 39 is 12345, published as 12.345, and FF FF FF is -1, published
// as -0.001.
MachineState machine(u8 rezim, u8 errod = 0, LinkState link = LinkState::kConnected) {
  data3 status{};
  status.REZIM = rezim;
  status.PROGRAM = 3;
  status.ERROD = errod;
  status.OVRD = 80;
  status.XOSA = {0x00, 0x30, 0x39};
  status.ZOSA = {0xFF, 0xFF, 0xFF};
  LinkStatus link_status;
  link_status.state = link;
  if (link == LinkState::kDeviceError) link_status.device_error = "/dev/ttyUSB0: No such device";
  MachineStateTracker tracker("bruska");
  return tracker.update(0s, status, link_status);
}

// Returns a reference into values, so the result must not outlive them. A temporary MtcValues is
// good only to the end of the full expression, which is enough inside an EXPECT.
const std::string& value(const MtcValues& values, MtcItem item) {
  return values[static_cast<std::size_t>(item)].value;
}
// The whole entry, for conditions, whose content is in the level, native code and text rather than
// in the value.
const MtcValue& item(const MtcValues& values, MtcItem i) {
  return values[static_cast<std::size_t>(i)];
}

// The expected texts for one REZIM. The program column assumes PROGRAM 3, as machine() sets it:
// some modes show the bare number, some put a sign or letter before it (#3, P3, A3, W3), and some
// show a letter or DIA without the number.
struct ModeCase {
  u8 rezim;
  const char* controller_mode;
  const char* execution;
  const char* functional_mode;
  const char* dressing;
  const char* program;
};

constexpr const char* kNA = "UNAVAILABLE";

// Every mode with a screen, and one without.
constexpr ModeCase kModes[] = {
    {0, "MANUAL", "READY", "SETUP", "NOT_ACTIVE", "3"},
    {1, "MANUAL", "READY", "SETUP", "ACTIVE", "DIA"},
    {2, "AUTOMATIC", "ACTIVE", "PRODUCTION", "NOT_ACTIVE", "#3"},
    {3, "EDIT", "READY", "SETUP", "NOT_ACTIVE", "3"},
    {4, "MANUAL", "READY", "SETUP", "NOT_ACTIVE", "#3"},
    {5, "MANUAL", "READY", "SETUP", "NOT_ACTIVE", "3"},
    {6, "AUTOMATIC", "ACTIVE", "PRODUCTION", "NOT_ACTIVE", "A"},
    {8, kNA, "READY", kNA, "NOT_ACTIVE", "3"},
    {9, "AUTOMATIC", "ACTIVE", "PRODUCTION", "NOT_ACTIVE", "#3"},
    {10, "MANUAL", "READY", "SETUP", "NOT_ACTIVE", "#3"},
    {11, "MANUAL", "READY", "SETUP", "NOT_ACTIVE", "3"},
    {12, kNA, "WAIT", kNA, "NOT_ACTIVE", "3"},
    {14, "EDIT", "READY", "SETUP", "NOT_ACTIVE", "G"},
    {16, "AUTOMATIC", "ACTIVE", "PRODUCTION", "NOT_ACTIVE", "G"},
    {21, "AUTOMATIC", "ACTIVE", "PRODUCTION", "NOT_ACTIVE", "P"},
    {22, kNA, "READY", "MAINTENANCE", "NOT_ACTIVE", "3"},
    {26, "EDIT", "READY", "SETUP", "NOT_ACTIVE", "P3"},
    {27, "AUTOMATIC", "ACTIVE", "PRODUCTION", "NOT_ACTIVE", "P3"},
    {28, "EDIT", "READY", "SETUP", "NOT_ACTIVE", "P"},
    {29, kNA, "WAIT", kNA, "NOT_ACTIVE", "3"},
    {31, "EDIT", "READY", "SETUP", "NOT_ACTIVE", "A"},
    {32, "AUTOMATIC", "ACTIVE", "PRODUCTION", "NOT_ACTIVE", "A3"},
    {33, "EDIT", "READY", "SETUP", "NOT_ACTIVE", "A3"},
    {34, "AUTOMATIC", "ACTIVE", "PRODUCTION", "NOT_ACTIVE", "W3"},
    {35, "EDIT", "READY", "SETUP", "NOT_ACTIVE", "W3"},
    {38, "EDIT", "READY", "SETUP", "NOT_ACTIVE", "DIA"},
    {255, kNA, kNA, kNA, "NOT_ACTIVE", "3"},
    {7, kNA, kNA, kNA, "NOT_ACTIVE", "3"},
};

TEST(MtconnectMappingTest, EveryModeGivesItsModeExecutionAndUse) {
  for (const ModeCase& c : kModes) {
    // The braces widen the u8 to int; streamed as it is, it would be printed as a character.
    SCOPED_TRACE(int{c.rezim});
    const MtcValues values = mtc_values(machine(c.rezim));
    EXPECT_EQ(value(values, MtcItem::kAvailability), "AVAILABLE");
    EXPECT_EQ(value(values, MtcItem::kControllerMode), c.controller_mode);
    EXPECT_EQ(value(values, MtcItem::kExecution), c.execution);
    EXPECT_EQ(value(values, MtcItem::kFunctionalMode), c.functional_mode);
    EXPECT_EQ(value(values, MtcItem::kDressing), c.dressing);
    EXPECT_EQ(value(values, MtcItem::kProgram), c.program);
    // The expected screen texts come from screen_info itself, so these two lines check that the
    // right mode's entry is passed on, not how the entry is worded.
    EXPECT_EQ(value(values, MtcItem::kScreen), screen_info(c.rezim).name);
    EXPECT_EQ(value(values, MtcItem::kScreenName), screen_info(c.rezim).name_en);
    EXPECT_EQ(value(values, MtcItem::kFeedOverride), "80");
    EXPECT_EQ(value(values, MtcItem::kXPosition), "12.345");
    EXPECT_EQ(value(values, MtcItem::kZPosition), "-0.001");
    // With the link up and ERROD 0, both conditions are normal whatever the mode, including modes
    // whose other values are UNAVAILABLE.
    EXPECT_EQ(item(values, MtcItem::kSystem).level, MtcLevel::kNormal);
    EXPECT_EQ(item(values, MtcItem::kCommunications).level, MtcLevel::kNormal);
  }
}

// ERROD carries errors and warnings in the same byte, and the mapping picks the level by the code:
// 5 is a fault, 116 a warning.
TEST(MtconnectMappingTest, ErrorsAreFaultsAndWarningsWarnings) {
  // Copies the entry, because the MtcValues it comes from is a temporary that ends with this
  // statement.
  const MtcValue error = item(mtc_values(machine(27, 5)), MtcItem::kSystem);
  EXPECT_EQ(error.level, MtcLevel::kFault);
  EXPECT_EQ(error.native_code, "5");
  // The number in the message is not the native code: ERROD 5 has the text "ERROR 6a". The native
  // code is the byte itself.
  EXPECT_EQ(error.text, "ERROR 6a: Chyba programu (wdog)");

  const MtcValues warning = mtc_values(machine(3, 116));
  EXPECT_EQ(item(warning, MtcItem::kSystem).level, MtcLevel::kWarning);
  EXPECT_EQ(item(warning, MtcItem::kSystem).native_code, "116");
  EXPECT_EQ(item(warning, MtcItem::kSystem).text, "Q47 -> PC");
  // This warning leaves execution as mode 3 has it without one.
  EXPECT_EQ(value(warning, MtcItem::kExecution), "READY");

  // A warning that waits for the operator holds the cycle.
  EXPECT_EQ(value(mtc_values(machine(27, 103)), MtcItem::kExecution), "WAIT");
  // The same mode with the next code stays ACTIVE, so holding the cycle depends on the particular
  // warning and not on the level.
  EXPECT_EQ(value(mtc_values(machine(27, 104)), MtcItem::kExecution), "ACTIVE");
}

// The status still says mode 27 with error 5, so a value taken from the last status instead of the
// link would show up as D1, P3 or a fault.
TEST(MtconnectMappingTest, LostLinkMakesEverythingUnavailableButSaysWhy) {
  for (const LinkState link : {LinkState::kNoData, LinkState::kDeviceError}) {
    const MtcValues values = mtc_values(machine(27, 5, link));
    for (const MtcItemInfo& info : mtc_items()) {
      // Communications is the one item that stays known when the link is lost, since it reports
      // the loss; it is checked after the loop.
      if (info.item == MtcItem::kCommunications) continue;
      SCOPED_TRACE(std::string(info.name));
      const MtcValue& v = item(values, info.item);
      // A condition expresses unavailability through its level, the other items through the text
      // of their value.
      if (info.category == MtcCategory::kCondition) {
        EXPECT_EQ(v.level, MtcLevel::kUnavailable);
      } else {
        EXPECT_EQ(v.value, "UNAVAILABLE");
      }
    }
    const MtcValue& comms = item(values, MtcItem::kCommunications);
    EXPECT_EQ(comms.level, MtcLevel::kFault);
    EXPECT_EQ(comms.native_code, link == LinkState::kNoData ? "NO_DATA" : "DEVICE");
    // Silence has a fixed text, while a device error passes on the message from the link status.
    EXPECT_EQ(comms.text, link == LinkState::kNoData ? "no data from the controller"
                                                     : "/dev/ttyUSB0: No such device");
  }
}

// Dials a number while the panel asks for a password, then checks that the dialled digits do not
// reach the published values. The screen and program still come through, so the test cannot pass
// merely because nothing was published.
TEST(MtconnectMappingTest, PasswordPromptPublishesNoNumber) {
  data3 status{};
  status.REZIM = 3;
  status.PROGRAM = 32;
  status.TLAC = 0x01;
  // Big-endian again: 0x01E240 is 123456.
  status.VAR = {0x01, 0xE2, 0x40};  // 123456 dialled
  LinkStatus link;
  link.state = LinkState::kConnected;
  MachineStateTracker tracker("bruska");
  const MtcValues values = mtc_values(tracker.update(0s, status, link));
  EXPECT_EQ(value(values, MtcItem::kScreen), "C");
  EXPECT_EQ(value(values, MtcItem::kProgram), "32");
  std::string shdr;
  append_shdr_snapshot(shdr, mtc_timestamp(WallTime{}), values);
  // Looking for the first three digits also catches the number in another format, such as 123.456.
  // The timestamp is the epoch and the positions are zero, so neither can contain "123".
  EXPECT_EQ(shdr.find("123"), std::string::npos) << shdr;
}

// Follows the numbering through three stages: the initial observations, a repeated record that
// adds nothing, and enough changes to push the early observations out of a ring of 16.
TEST(MtconnectBufferTest, KeepsSequenceNumbersAcrossItsEdge) {
  ObservationBuffer buffer(16, WallTime{});
  EXPECT_EQ(buffer.first_sequence(), 1u);
  // Construction observes each item once, so the numbers from 1 to kMtcItemCount are taken before
  // the first record.
  EXPECT_EQ(buffer.next_sequence(), kMtcItemCount + 1);
  const MtcValues connected = mtc_values(machine(27));
  buffer.record(WallTime{} + 1s, connected);
  const std::uint64_t after_connect = buffer.next_sequence();
  buffer.record(WallTime{} + 2s, connected);
  // Only a changed value takes a sequence number. Without this rule, records of an idle machine
  // would push the real changes out of the ring.
  EXPECT_EQ(buffer.next_sequence(), after_connect) << "an unchanged value is not observed again";

  // Far more changes than the ring holds: the oldest fall out, the latest values stay.
  for (int i = 0; i < 40; ++i) {
    // Only X differs from one pass to the next, so each pass adds one observation: the first goes
    // from 12.345 to 0.000, the last ends at 0.039.
    MachineState state = machine(27);
    state.x_um = i;
    buffer.record(WallTime{} + 3s + i * 1s, mtc_values(state));
  }
  // The difference of the two numbers is the count of observations held; it stops at the capacity
  // of 16.
  EXPECT_EQ(buffer.next_sequence() - buffer.first_sequence(), 16u);
  const auto current = buffer.current();
  EXPECT_EQ(current[static_cast<std::size_t>(MtcItem::kXPosition)]->value.value, "0.039");
  // The program last changed when the machine connected, and 40 later changes have pushed that
  // observation out of the ring. The current values must therefore be kept apart from the ring.
  EXPECT_EQ(current[static_cast<std::size_t>(MtcItem::kProgram)]->value.value, "P3");
  // At the first kept sequence every item still has the value it had then.
  const auto oldest = buffer.current_at(buffer.first_sequence());
  // An ASSERT, because the next check dereferences one of these pointers.
  for (const Observation* o : oldest) ASSERT_NE(o, nullptr);
  // The screen's own observation has fallen out as well. Its value at the oldest kept number has
  // to come from a state carried forward as observations leave the ring.
  EXPECT_EQ(oldest[static_cast<std::size_t>(MtcItem::kScreen)]->value.value, "D1");
}

// For a target with ok false, kind and device are not looked at. A null device means that the
// request must name none.
struct RequestCase {
  const char* target;
  bool ok;
  MtcRequestKind kind;
  const char* device;
};

TEST(MtconnectRequestTest, ReadsRequestsAndTheirParameters) {
  // A first segment that is not a request word is taken as a device name, and a device alone means
  // probe. Escapes are decoded (bruska%2D3 is bruska-3), a closing slash is ignored and unknown
  // parameters such as token are passed over. Numbers must be whole and not empty. The twenty
  // nines do not fit in 64 bits but are still a well-formed number, so the parser accepts them;
  // ranges are left to check_mtc_request.
  const RequestCase cases[] = {
      {"/probe", true, MtcRequestKind::kProbe, nullptr},
      {"/", true, MtcRequestKind::kProbe, nullptr},
      {"/current", true, MtcRequestKind::kCurrent, nullptr},
      {"/sample?from=1&count=5", true, MtcRequestKind::kSample, nullptr},
      {"/assets", true, MtcRequestKind::kAssets, nullptr},
      {"/bruska/current", true, MtcRequestKind::kCurrent, "bruska"},
      {"/bruska", true, MtcRequestKind::kProbe, "bruska"},
      {"/bruska%2D3/sample/", true, MtcRequestKind::kSample, "bruska-3"},
      {"/current?token=x&at=4", true, MtcRequestKind::kCurrent, nullptr},
      {"/asset/A1", true, MtcRequestKind::kAsset, nullptr},
      {"/assets/A1", true, MtcRequestKind::kAsset, nullptr},
      {"/bruska/asset/A1", true, MtcRequestKind::kAsset, "bruska"},
      {"/bruska/assets", true, MtcRequestKind::kAssets, "bruska"},
      {"/asset/A1/x", false, {}, nullptr},
      {"/bruska/status", false, {}, nullptr},
      {"/a/b/c", false, {}, nullptr},
      {"/sample?count=ten", false, {}, nullptr},
      {"/sample?from=", false, {}, nullptr},
      {"/sample?from=1.5", false, {}, nullptr},
      {"/sample?from=99999999999999999999", true, MtcRequestKind::kSample, nullptr},  // too far
      {"/bad%zz/current", false, {}, nullptr},
      {"probe", false, {}, nullptr},
      {"", false, {}, nullptr},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.target);
    const Result<MtcRequest> request = parse_mtc_request(c.target);
    // The reason is read only on failure, since a successful result has no error to ask for.
    ASSERT_EQ(request.ok(), c.ok) << (request.ok() ? "" : request.error().reason);
    if (!c.ok) continue;
    EXPECT_EQ(request->kind, c.kind);
    EXPECT_EQ(request->device.has_value(), c.device != nullptr);
    // The line above only reports a mismatch and goes on; the name itself is compared when one is
    // expected.
    if (c.device != nullptr) {
      EXPECT_EQ(*request->device, c.device);
    }
  }
  const Result<MtcRequest> sample =
      parse_mtc_request("/sample?from=3&count=7&interval=100&heartbeat=500&path=//x");
  ASSERT_TRUE(sample.ok());
  EXPECT_EQ(sample->from, 3);
  EXPECT_EQ(sample->count, 7);
  EXPECT_EQ(sample->interval_ms, 100);
  EXPECT_EQ(sample->heartbeat_ms, 500);
  // Parsing accepts a path; it is check_mtc_request that answers it with kUnsupported.
  EXPECT_TRUE(sample->path);
}

// The second stage after parsing: well-formed numbers are held against what the buffer contains,
// and the device against the one being served.
TEST(MtconnectRequestTest, ChecksNumbersAgainstTheBuffer) {
  ObservationBuffer buffer(64, WallTime{});  // sequences 1 to 13, next 14
  struct Case {
    const char* target;
    // Empty means that the request is accepted.
    std::optional<MtcErrorCode> fault;
  };
  // `at` must name an observation that exists, so 13 passes and 14 does not. `from` may also be
  // 14, the next one to come, which lets a client wait for it; 15 would leave a gap. `count` runs
  // from 1 to the buffer's size, so 64 is the most and 65 is refused.
  const Case cases[] = {
      {"/current?at=1", {}},
      {"/current?at=13", {}},
      {"/current?at=14", MtcErrorCode::kOutOfRange},
      {"/current?at=0", MtcErrorCode::kOutOfRange},
      {"/sample?from=14", {}},
      {"/sample?from=15", MtcErrorCode::kOutOfRange},
      {"/sample?count=0", MtcErrorCode::kOutOfRange},
      {"/sample?count=-1", MtcErrorCode::kOutOfRange},
      {"/sample?count=65", MtcErrorCode::kOutOfRange},
      {"/sample?interval=-1", MtcErrorCode::kOutOfRange},
      {"/sample?heartbeat=0", MtcErrorCode::kOutOfRange},
      {"/current?path=//Axes", MtcErrorCode::kUnsupported},
      {"/other/current", MtcErrorCode::kNoDevice},
      {"/bruska/current", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const Result<MtcRequest> request = parse_mtc_request(c.target);
    // Each target has to parse, -1 included, so that a fault found below comes from the check and
    // not from the parser.
    ASSERT_TRUE(request.ok());
    const auto fault = check_mtc_request(*request, "bruska", buffer);
    // Stops the test unless both are set or both are empty, because *c.fault is read below.
    ASSERT_EQ(fault.has_value(), c.fault.has_value());
    if (fault) {
      EXPECT_EQ(fault->code, *c.fault);
    }
  }
  // Without parameters a sample starts at the oldest observation kept. The default count of 100
  // applies even though this buffer would refuse a given count above 64.
  const MtcSampleRange defaults = mtc_sample_range(*parse_mtc_request("/sample"), buffer);
  EXPECT_EQ(defaults.from, buffer.first_sequence());
  EXPECT_EQ(defaults.count, 100u);
  const MtcSampleRange given =
      mtc_sample_range(*parse_mtc_request("/sample?from=5&count=2"), buffer);
  EXPECT_EQ(given.from, 5u);
  EXPECT_EQ(given.count, 2u);

  // Requests with a bad value or an unsupported parameter answer 400; an unknown device and an
  // invalid request answer 404.
  EXPECT_EQ(mtc_error_http_status(MtcErrorCode::kOutOfRange), 400);
  EXPECT_EQ(mtc_error_http_status(MtcErrorCode::kUnsupported), 400);
  EXPECT_EQ(mtc_error_http_status(MtcErrorCode::kNoDevice), 404);
  EXPECT_EQ(mtc_error_http_status(MtcErrorCode::kInvalidRequest), 404);
}

// Compares whole outputs, since the order of fields and the number of bars are part of the
// protocol. Changes are worked out from two sets of values, the earlier one first.
TEST(ShdrTest, SnapshotThenOnlyChangesWithConditionsAlone) {
  // 1500 ms after the epoch, which checks that the milliseconds are written: 00:00:01.500Z.
  const MtcTimestamp at = mtc_timestamp(WallTime{} + 1500ms);
  const MtcValues grinding = mtc_values(machine(27));
  std::string out;
  append_shdr_snapshot(out, at, grinding);
  // Plain items share one line as name and value pairs. A condition takes a fixed run of fields
  // (level, native code, severity, qualifier, text) and so needs a line of its own; the four bars
  // after NORMAL are the empty ones.
  EXPECT_EQ(out,
            "1970-01-01T00:00:01.500Z|avail|AVAILABLE|functional_mode|PRODUCTION|screen|D1|"
            "screen_name|P program cycle|dressing|NOT_ACTIVE|mode|AUTOMATIC|execution|ACTIVE|"
            "program|P3|feed_ovr|80|x_pos|12.345|z_pos|-0.001\n"
            "1970-01-01T00:00:01.500Z|system|NORMAL||||\n"
            "1970-01-01T00:00:01.500Z|comms|NORMAL||||\n");

  out.clear();
  append_shdr_changes(out, at, grinding, grinding);
  // With no change there is no line at all, not even one holding just the timestamp.
  EXPECT_EQ(out, "");

  const MtcValues error = mtc_values(machine(27, 5));
  append_shdr_changes(out, at, grinding, error);
  // Mode 27 stays ACTIVE under error 5, so the condition is the only difference and the line of
  // plain items is left out.
  EXPECT_EQ(out, "1970-01-01T00:00:01.500Z|system|FAULT|5|||ERROR 6a: Chyba programu (wdog)\n");

  // Another code replaces the first, which is cleared so the agent does not keep both.
  out.clear();
  append_shdr_changes(out, at, error, mtc_values(machine(27, 25)));
  // The order matters: a NORMAL without a code clears all active codes of the condition, so sent
  // second it would wipe out the new fault too.
  EXPECT_EQ(out,
            "1970-01-01T00:00:01.500Z|system|NORMAL||||\n"
            "1970-01-01T00:00:01.500Z|system|FAULT|25|||ERROR 25: Servo X vypnuto s chybou\n");

  out.clear();
  append_shdr_changes(out, at, error, mtc_values(machine(27, 5, LinkState::kNoData)));
  // Losing the link changes nearly all the items, so this looks for the telling parts instead of
  // spelling out the whole text.
  EXPECT_NE(out.find("|avail|UNAVAILABLE|"), std::string::npos) << out;
  EXPECT_NE(out.find("|system|UNAVAILABLE||||\n"), std::string::npos) << out;
  EXPECT_NE(out.find("|comms|FAULT|NO_DATA|||no data from the controller\n"), std::string::npos)
      << out;
}

// The bar separates fields and the newline ends a line, so either one inside a message would be
// read as structure. Both are replaced by a space.
TEST(ShdrTest, FieldsNeverSplitALine) {
  MachineState state = machine(27, 0, LinkState::kDeviceError);
  // Overwrites the message that machine() set, after the tracker has run, so the mapping receives
  // the raw text.
  state.link_problem = "bad|path\nsecond line";
  std::string out;
  append_shdr_snapshot(out, mtc_timestamp(WallTime{}), mtc_values(state));
  EXPECT_NE(out.find("|comms|FAULT|DEVICE|||bad path second line\n"), std::string::npos) << out;
}

TEST(ShdrTest, AnswersEveryPingWhateverSurroundsIt) {
  struct Case {
    const char* what;
    // Each string is what one read from the connection delivers; lines need not end where reads
    // do.
    std::vector<std::string> chunks;
    std::size_t pings;
  };
  // A ping counts once its newline has come, and the whole line has to match, so PINGS does not
  // count. An overlong line is dropped up to its newline: the PING at its end gets no answer,
  // while the next line is read normally.
  const Case cases[] = {
      {"one ping", {"* PING\n"}, 1},
      {"with CR", {"* PING\r\n"}, 1},
      {"split across reads", {"* PI", "NG\n* PING\n"}, 2},
      {"not yet ended", {"* PING"}, 0},
      {"other lines", {"hello\n* PINGS\n\n* PING\n"}, 1},
      {"an overlong line ending in PING", {std::string(2000, 'x') + "* PING\n"}, 0},
      {"after an overlong line", {std::string(2000, 'x') + "\n* PING\n"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One input for all the chunks of a case, because it keeps the unfinished line between feeds:
    // "* PI" and "NG" make one ping.
    ShdrInput input;
    std::string replies;
    std::size_t pings = 0;
    // feed returns the pings completed by this chunk and appends their replies, so the replies of
    // a case build up in one string.
    for (const std::string& chunk : c.chunks) pings += input.feed(chunk, replies);
    EXPECT_EQ(pings, c.pings);
    std::string expected;
    for (std::size_t i = 0; i < c.pings; ++i) expected += "* PONG 10000\n";
    EXPECT_EQ(replies, expected);
  }
}

// The limit counts bytes and is itself allowed: 5 and 5 fill the 10, and one more is refused. The
// refused text leaves no part behind, as the content taken afterwards shows.
TEST(ShdrTest, OutboxHoldsUpToItsLimitThenRefuses) {
  ShdrOutbox outbox(10);
  EXPECT_TRUE(outbox.empty());
  EXPECT_TRUE(outbox.add("12345"));
  EXPECT_TRUE(outbox.add("67890"));
  EXPECT_FALSE(outbox.add("x")) << "one byte beyond the limit";
  std::string sending = "old";
  outbox.take(sending);
  // take replaces what the string held: "old" is gone and not put in front.
  EXPECT_EQ(sending, "1234567890");
  EXPECT_TRUE(outbox.empty());
  EXPECT_TRUE(outbox.add("abc")) << "room again once taken";
}

TEST(MtconnectDevicesTest, NamesAreMadeSafeAndIdsUnique) {
  EXPECT_EQ(mtc_safe_name("Bruska 3/hala"), "Bruska_3_hala");
  EXPECT_EQ(mtc_safe_name("bruska-3.hala_A"), "bruska-3.hala_A");
  EXPECT_EQ(mtc_safe_name(""), "q47");
  // Cleaning works on bytes: í takes two bytes in UTF-8 and so becomes two underscores.
  EXPECT_EQ(mtc_safe_name("brusírna"), "brus__rna");
  // Longer names are cut to 64 characters.
  EXPECT_EQ(mtc_safe_name(std::string(100, 'a')).size(), 64u);

  // The UUID is derived from the name, so it stays the same across restarts and differs between
  // devices. In its usual text form it has 32 digits and 4 hyphens, 36 characters.
  EXPECT_EQ(mtc_uuid("bruska"), mtc_uuid("bruska"));
  EXPECT_NE(mtc_uuid("bruska"), mtc_uuid("bruska2"));
  EXPECT_EQ(mtc_uuid("bruska").size(), 36u);

  // Each name cleaned as Q47_NAME is, so that a terminal feeds the Device of its own name.
  const std::vector<std::string> names = {"a.b", "a_b", "3", " x"};
  const auto devices = mtc_devices(names, "hall");
  ASSERT_TRUE(devices.ok());
  // Ids are stricter than names. The dot becomes an underscore, so a.b takes a_b and the real a_b
  // gets a number appended; 3 gets a letter in front, because an XML ID may not start with a
  // digit.
  EXPECT_EQ((*devices)[0].id, "a_b");
  EXPECT_EQ((*devices)[1].id, "a_b_2");
  EXPECT_EQ((*devices)[2].id, "d3");
  EXPECT_EQ((*devices)[1].name, "a_b");
  // The leading space is trimmed before cleaning; otherwise the name would be _x.
  EXPECT_EQ((*devices)[3].name, "x");

  // Both clean to the name bruska_1. Clashing ids can be numbered, but two devices of the same
  // name could not be told apart, so the list is refused.
  const std::vector<std::string> twice = {"bruska 1", "bruska_1"};
  EXPECT_FALSE(mtc_devices(twice, "hall").ok());
  // An empty list is refused as well, so a successful result has at least one device.
  EXPECT_FALSE(mtc_devices({}, "hall").ok());
  const std::vector<std::string> blank = {"bruska", " \t"};
  EXPECT_FALSE(mtc_devices(blank, "hall").ok()) << "a name with nothing to show";
}

}  // namespace
}  // namespace q47::test
