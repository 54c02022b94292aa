// The embedded agent without sockets: what each request gets, how a /sample stream goes on from
// part to part on virtual time, the framing of its parts, and the agent's settings.
#include "core/mtconnect_agent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/machine_state.h"
#include "core/mtconnect_mapping.h"

namespace q47::test {
namespace {

using namespace std::chrono_literals;

// The same instant as in the tests of the machine's state, 2026-12-25T08:00:00Z.
const WallTime kStart = WallTime{} + std::chrono::seconds(1798185600);

// Goes through a real tracker, so the values come from the same path as a received status record
// and not from a state filled in by hand.
MtcValues values_at(u8 rezim, std::int32_t x_um) {
  data3 status{};
  status.REZIM = rezim;
  // Made unsigned first, so that the shifts are well defined for a negative position too. The low
  // 24 bits are then split with the highest byte first.
  const auto x = static_cast<std::uint32_t>(x_um);
  status.XOSA = {static_cast<u8>(x >> 16), static_cast<u8>(x >> 8), static_cast<u8>(x)};
  LinkStatus link;
  link.state = LinkState::kConnected;
  MachineStateTracker tracker("bruska");
  return mtc_values(tracker.update(0s, status, link));
}

class MtconnectAgentTest : public ::testing::Test {
 protected:
  // A buffer of 64 observations is small enough for a test to overrun. The information for the
  // header takes its size from the buffer, so the two cannot disagree.
  MtconnectAgentTest() : device_(mtc_device("bruska", "seed")), buffer_(64, kStart) {
    info_.sender = "host";
    info_.instance_id = 7;
    info_.buffer_size = buffer_.capacity();
    info_.device_model_change_time = mtc_timestamp(kStart);
  }

  MtcAgent agent() const { return {info_, device_, buffer_}; }
  // Each new position adds at least one observation. The time stamp is the same for every call, so
  // only the sequence numbers tell the records apart.
  void record(std::int32_t x_um) { buffer_.record(kStart + 1s, values_at(27, x_um)); }

  MtcAgentInfo info_;
  MtcDevice device_;
  ObservationBuffer buffer_;
};

TEST_F(MtconnectAgentTest, EachRequestGetsItsDocumentOrError) {
  record(1000);
  struct Case {
    const char* method;
    const char* target;
    int status;
    const char* contains;  // in the document
    bool stream;
  };
  // Five observations from 1 make the next sequence 6. A number too large for 64 bits is still a
  // number and so is out of range, while "ten" is an invalid request. An unknown single word is
  // taken for a device name, hence NO_DEVICE for /nothing, but INVALID_REQUEST for
  // /bruska/nothing, where the device is known.
  const Case cases[] = {
      {"GET", "/probe", 200, "<MTConnectDevices", false},
      {"GET", "/", 200, "<MTConnectDevices", false},
      {"GET", "/bruska/probe", 200, "<Device ", false},
      {"GET", "/current", 200, "<MTConnectStreams", false},
      {"GET", "/current?at=1", 200, "<MTConnectStreams", false},
      {"GET", "/bruska/sample?from=1&count=5", 200, "nextSequence=\"6\"", false},
      {"GET", "/assets", 200, "<MTConnectAssets", false},
      {"GET", "/sample?interval=100", 200, "", true},
      {"GET", "/sample?interval=0&heartbeat=500&from=3", 200, "", true},
      {"GET", "/sample?count=0", 400, "OUT_OF_RANGE", false},
      {"GET", "/sample?from=0", 400, "OUT_OF_RANGE", false},
      {"GET", "/current?at=999", 400, "OUT_OF_RANGE", false},
      {"GET", "/current?at=99999999999999999999", 400, "OUT_OF_RANGE", false},
      {"GET", "/sample?from=-99999999999999999999", 400, "OUT_OF_RANGE", false},
      {"GET", "/sample?interval=-1", 400, "OUT_OF_RANGE", false},
      {"GET", "/current?path=//Axes", 400, "UNSUPPORTED", false},
      {"GET", "/current?interval=100", 400, "UNSUPPORTED", false},
      {"GET", "/other/current", 404, "NO_DEVICE", false},
      {"GET", "/asset/A1", 404, "ASSET_NOT_FOUND", false},
      {"GET", "/bruska/assets/A1", 404, "ASSET_NOT_FOUND", false},
      {"GET", "/nothing", 404, "NO_DEVICE", false},
      {"GET", "/bruska/nothing", 404, "INVALID_REQUEST", false},
      {"GET", "/sample?count=ten", 404, "INVALID_REQUEST", false},
      {"POST", "/current", 405, "INVALID_REQUEST", false},
      {"HEAD", "/probe", 405, "INVALID_REQUEST", false},
  };
  for (const Case& c : cases) {
    std::string out;
    const MtcAnswer answer = answer_mtc_request(out, c.method, c.target, agent(), kStart);
    EXPECT_EQ(answer.http_status, c.status) << c.method << " " << c.target;
    EXPECT_EQ(answer.stream.has_value(), c.stream) << c.target;
    // For the stream rows contains is empty, which is found in any text, so the check below is the
    // one that counts for them.
    EXPECT_NE(out.find(c.contains), std::string::npos) << c.target << "\n" << out;
    if (c.stream) {
      // A stream's answer is only a plan. Its documents come later from MtcSampleStream, so
      // nothing may be written here.
      EXPECT_TRUE(out.empty()) << c.target;
    }
  }
  std::string out;
  const MtcAnswer plan = answer_mtc_request(
      out, "GET", "/sample?interval=250&heartbeat=2000&from=3&count=9", agent(), kStart);
  ASSERT_TRUE(plan.stream);
  EXPECT_EQ(plan.stream->from, 3u);
  EXPECT_EQ(plan.stream->count, 9u);
  EXPECT_EQ(plan.stream->interval, 250ms);
  EXPECT_EQ(plan.stream->heartbeat, 2000ms);
}

// The Header's nextSequence and the number of observations of a Streams document.
std::pair<std::string, std::size_t> next_and_count(const std::string& document) {
  // 14 is the length of the text searched for, up to and including its opening quote.
  const std::size_t at = document.find("nextSequence=\"") + 14;
  std::size_t observations = 0;
  for (std::size_t p = document.find("sequence=\""); p != std::string::npos;
       p = document.find("sequence=\"", p + 1)) {
    // The blank before it makes sure that sequence is the whole name of the attribute. The
    // header's nextSequence is not found at all, because of its capital S.
    if (document[p - 1] == ' ') ++observations;
  }
  return {document.substr(at, document.find('"', at) - at), observations};
}

// The stream starts at the end of the buffer and sends at most 3 observations in a part, with an
// interval of 100 ms and a heartbeat of 1000 ms. Each call to next() is given the time, and the
// stream remembers its place and its last part, so the times must not run backwards.
TEST_F(MtconnectAgentTest, StreamSendsAtOnceThenNewObservationsThenHeartbeats) {
  using Part = MtcSampleStream::Part;
  const std::uint64_t next = buffer_.next_sequence();
  MtcSampleStream stream({next, 3, 100ms, 1000ms}, 0s);
  std::string out;
  EXPECT_EQ(stream.next(out, 0s, agent(), kStart), Part::kSamples) << "the first part at once";
  EXPECT_EQ(next_and_count(out), std::pair(std::to_string(next), std::size_t{0}));
  out.clear();
  // The interval is over, but there is nothing new to send and the heartbeat is not due before
  // 1000 ms.
  EXPECT_EQ(stream.next(out, 500ms, agent(), kStart), Part::kNone);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(stream.next(out, 1000ms, agent(), kStart), Part::kHeartbeat);
  EXPECT_EQ(next_and_count(out), std::pair(std::to_string(next), std::size_t{0}));

  record(1000);  // five items change: X, screen, mode, execution...
  const std::uint64_t changed = buffer_.next_sequence() - next;
  // More than one part can hold, or the catching up below would not be tested.
  ASSERT_GT(changed, 3u);
  out.clear();
  // Only 50 ms after the heartbeat: a heartbeat does not start the interval again.
  EXPECT_EQ(stream.next(out, 1050ms, agent(), kStart), Part::kSamples) << "the interval passed";
  EXPECT_EQ(next_and_count(out), std::pair(std::to_string(next + 3), std::size_t{3}));
  out.clear();
  EXPECT_EQ(stream.next(out, 1060ms, agent(), kStart), Part::kSamples) << "catching up at once";
  // The second part is either full, ending at next + 6, or ends with the last change when there
  // are fewer than six.
  EXPECT_EQ(next_and_count(out).first, std::to_string(std::min(next + 6, next + changed)));
  // Sends whatever is still left, so that the stream has caught up before the next record.
  while (stream.next(out, 1070ms, agent(), kStart) == Part::kSamples) {}
  out.clear();
  record(2000);
  // The last samples went out at 1060 or 1070 ms, so 1100 is still within the interval and 1200 is
  // past it.
  EXPECT_EQ(stream.next(out, 1100ms, agent(), kStart), Part::kNone) << "caught up: the interval";
  EXPECT_EQ(stream.next(out, 1200ms, agent(), kStart), Part::kSamples);
}

TEST_F(MtconnectAgentTest, StreamThatFellBehindTheBufferEndsWithOutOfRange) {
  MtcSampleStream stream({buffer_.next_sequence(), 1, 100ms, 1000ms}, 0s);
  std::string out;
  ASSERT_EQ(stream.next(out, 0s, agent(), kStart), MtcSampleStream::Part::kSamples);
  // Each of the 80 positions adds an observation, so the one the stream wants next has been pushed
  // out of the buffer.
  for (std::int32_t x = 1; x <= 80; ++x) record(x);  // more than the 64 the buffer keeps
  out.clear();
  EXPECT_EQ(stream.next(out, 1s, agent(), kStart), MtcSampleStream::Part::kFallenBehind);
  // The client is told the reason: the last part carries an error document in place of samples.
  EXPECT_NE(out.find("errorCode=\"OUT_OF_RANGE\""), std::string::npos) << out;
}

TEST(MtconnectStreamChunk, IsOneHttpChunkHoldingOnePart) {
  const std::string document = "<?xml version=\"1.0\"?>\n<MTConnectStreams/>\n";
  std::string out;
  append_stream_chunk(out, document);
  const std::size_t line_end = out.find("\r\n");
  // The size line of an HTTP chunk is hexadecimal and counts the bytes between its own line end
  // and the closing one.
  const std::size_t size = std::stoul(out.substr(0, line_end), nullptr, 16);
  const std::string part = out.substr(line_end + 2, size);
  EXPECT_EQ(out.substr(line_end + 2 + size), "\r\n");
  // Content-length covers the document alone. The line end after it belongs to the framing of the
  // parts, though the chunk's size includes it.
  EXPECT_EQ(part, "--" + std::string(kMtcBoundary) +
                      "\r\nContent-type: text/xml\r\nContent-length: " +
                      std::to_string(document.size()) + "\r\n\r\n" + document + "\r\n");
  // The boundary announced in the response's header must be the one written between the parts, or
  // a client could not split them.
  EXPECT_NE(std::string(kMtcStreamType).find(kMtcBoundary), std::string::npos);
}

TEST(MtconnectSettings, ListenAddressesAndTheUuid) {
  // Unset and empty both succeed with no address, which is different from the refusals below.
  EXPECT_FALSE(mtc_listen_setting("Q47_SHDR", nullptr)->has_value());
  EXPECT_FALSE(mtc_listen_setting("Q47_SHDR", "")->has_value());
  const auto address = mtc_listen_setting("Q47_SHDR", "0.0.0.0:7878");
  ASSERT_TRUE(address && address->has_value());
  EXPECT_EQ((*address)->port, 7878);
  // In turn: no address, a host name in place of an address, port 0, no port, and a port above
  // 65535.
  for (const char* bad : {"7878", "localhost:7878", "127.0.0.1:0", "[::1]", "1.2.3.4:99999"}) {
    const auto refused = mtc_listen_setting("Q47_SHDR", bad);
    ASSERT_FALSE(refused) << bad;
    // The reason has to begin with the setting just as it was given, so that the user can find it.
    EXPECT_EQ(refused.error().reason.find(std::string("Q47_SHDR=") + bad), 0u) << bad;
  }

  EXPECT_EQ(mtc_device_uuid("given-uuid", "abc", "bruska"), "given-uuid");
  // Without a given uuid it is derived from the installation's id and the machine's name. The same
  // two must give the same uuid again, and a change in either must give another.
  const std::string uuid = mtc_device_uuid(nullptr, "0123456789abcdef", "bruska");
  EXPECT_EQ(uuid, mtc_device_uuid("", "0123456789abcdef", "bruska")) << "stable";
  EXPECT_NE(uuid, mtc_device_uuid(nullptr, "fedcba9876543210", "bruska")) << "per installation";
  EXPECT_NE(uuid, mtc_device_uuid(nullptr, "0123456789abcdef", "bruska-2")) << "per machine";
  EXPECT_EQ(uuid.size(), 36u);
}

TEST(MtconnectDevicesFile, OneDevicePerNameOrTheReason) {
  const std::vector<std::string> names{"bruska-1", "bruska 2"};
  const Result<std::string> file = mtconnect_devices_file(names, "hall-a", "gateway", kStart);
  ASSERT_TRUE(file);
  EXPECT_NE(file->find("name=\"bruska-1\""), std::string::npos);
  // A blank in a name becomes an underscore in the file.
  EXPECT_NE(file->find("name=\"bruska_2\""), std::string::npos);
  const Result<std::string> other_hall = mtconnect_devices_file(names, "hall-b", "gateway", kStart);
  ASSERT_TRUE(other_hall);
  const auto uuid_of_first = [](const std::string& text) {
    const std::size_t at = text.find("uuid=\"");
    // Six characters for the attribute's name and opening quote, and 36 for the uuid.
    return text.substr(at, 42);
  };
  EXPECT_NE(uuid_of_first(*file), uuid_of_first(*other_hall)) << "two halls' bruska-1";
  EXPECT_FALSE(mtconnect_devices_file({}, "hall-a", "gateway", kStart));
  // Different as given, but both become a_b in the file, where they could not be told apart.
  const std::vector<std::string> twice{"a b", "a_b"};
  const Result<std::string> refused = mtconnect_devices_file(twice, "hall-a", "gateway", kStart);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().reason.find("a_b"), std::string::npos);
}

}  // namespace
}  // namespace q47::test
