// Every kind of MTConnect document the terminal writes passes xmllint against the standard's
// schemas, found beside the source tree in ../shared/mtconnect. Where they or xmllint are
// absent, the test skips and says so.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/machine_state.h"
#include "core/mtconnect_buffer.h"
#include "core/mtconnect_documents.h"
#include "core/mtconnect_mapping.h"

namespace q47::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The path keeps its `..` steps, which the file system resolves when a schema is opened; the skip
// message alone prints it normalised.
const fs::path kSchemas = fs::path(Q47_TESTS_DIR) / ".." / ".." / "shared" / "mtconnect";

class MtconnectSchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Streams schema stands for the whole set here. If it is present and another one is
    // absent, the test does not skip: xmllint then fails in expect_valid and its message is shown.
    if (!fs::exists(kSchemas / "MTConnectStreams_2.5_1.0.xsd"))
      GTEST_SKIP() << "no MTConnect schemas in " << kSchemas.lexically_normal();
    // The shell returns a nonzero status when it cannot find the command, so the same comparison
    // covers a missing xmllint and one that fails to start.
    if (std::system("xmllint --version >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "xmllint is not installed (Debian package libxml2-utils)";
    // GTEST_SKIP returns from SetUp, so after either skip above this line is not reached and
    // folder_ stays empty. TearDown relies on that.
    folder_ =
        fs::temp_directory_path() /
        ("q47-mtconnect-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // GoogleTest calls TearDown after a skipped SetUp too; the empty path then means there is no
    // folder to remove.
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  // Writes a document and keeps it for validation against the schema of its kind.
  void keep(const std::string& kind, const std::string& name, const std::string& xml) {
    // The name becomes the file name, so it has to differ between calls: a second document of the
    // same name would overwrite the first.
    const fs::path file = folder_ / (name + ".xml");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before xmllint reads it.
    std::ofstream(file) << xml;
    files_[kind].push_back(file);
  }

  // Runs xmllint once for each kind, over all the files kept for it. The kind is both the map key
  // and part of the schema's name: "Streams" selects MTConnectStreams_2.5_1.0.xsd.
  void expect_valid() {
    for (const auto& [kind, files] : files_) {
      std::string command = "xmllint --noout --schema '" +
                            (kSchemas / ("MTConnect" + kind + "_2.5_1.0.xsd")).string() + "'";
      for (const fs::path& file : files) command += " '" + file.string() + "'";
      command += " 2>" + (folder_ / "errors.txt").string();
      // xmllint exits with a nonzero status if one of its files fails, so a single status answers
      // for the whole kind; the error text names the file and the rule it broke.
      const int status = std::system(command.c_str());
      std::ifstream errors(folder_ / "errors.txt");
      // The empty braces make an end-of-stream iterator, so the whole error file is read, line
      // ends included.
      const std::string text((std::istreambuf_iterator<char>(errors)), {});
      EXPECT_EQ(status, 0) << kind << ":\n" << text;
    }
  }

  fs::path folder_;
  std::map<std::string, std::vector<fs::path>> files_;
};

// Passes one status through a new tracker, so no state carries over between calls. XOSA 80 00 00
// is the lowest 24-bit two's complement number, -8388608, which gives the longest negative
// position to print.
MachineState machine(u8 rezim, u8 bity, u8 errod, LinkStatus link) {
  data3 status{};
  status.REZIM = rezim;
  status.PROGRAM = 3;
  status.BITY = bity;
  status.ERROD = errod;
  status.XOSA = {0x80, 0x00, 0x00};
  MachineStateTracker tracker("bruska");
  return tracker.update(0s, status, link);
}

TEST_F(MtconnectSchemaTest, EveryDocumentPassesTheSchema) {
  // A fixed time makes the documents the same on each run.
  const WallTime now = WallTime{} + std::chrono::seconds(1798185600);
  const MtcAgentInfo agent{"hala-pc", 1798185600, 64, mtc_timestamp(now)};
  // The name holds characters that XML reserves (<, >, & and the quote) and a letter outside
  // ASCII, so a missing escape breaks the document or its attribute.
  const MtcDevice device = mtc_device("bruska <3> & \"ř\"", "machine-id bruska");
  std::string xml;

  append_devices_document(xml, agent, now, {&device, 1});
  keep("Devices", "probe", xml);
  // The names include one that starts with a digit and two that clean to the same text, a.b and
  // a_b. An XML ID may not start with a digit and must be unique in its document, so the schema
  // check covers how ids are made.
  const std::vector<std::string> names = {"bruska-1", "bruska 2", "3", "brusírna.A", "a.b", "a_b"};
  const auto devices = mtc_devices(names, "hall");
  ASSERT_TRUE(devices.ok());
  xml.clear();
  append_devices_document(xml, agent, now, *devices);
  keep("Devices", "hall", xml);

  // A buffer that has seen a machine grinding, in error, warned, with the warning bit, on
  // every screen, with its link lost and its device gone, and has wrapped round.
  ObservationBuffer buffer(agent.buffer_size, now);
  LinkStatus connected;
  connected.state = LinkState::kConnected;
  LinkStatus silent;
  silent.state = LinkState::kNoData;
  LinkStatus gone;
  gone.state = LinkState::kDeviceError;
  // Besides markup, the text holds a control character that XML 1.0 cannot carry even when
  // escaped, and a byte that is not valid UTF-8. The writer has to replace both.
  gone.device_error = "/dev/ttyUSB0: <gone> \x01 \xFF";
  const MachineState states[] = {
      machine(27, 0, 0, connected), machine(27, 0, 5, connected), machine(3, 0, 116, connected),
      machine(1, 1, 0, connected),  machine(7, 0, 57, connected), machine(255, 0, 0, silent),
      machine(12, 0, 0, gone),      machine(34, 0, 0, connected),
  };
  WallTime at = now;
  xml.clear();
  // Written before the first record, so this document shows the values the buffer starts with.
  append_current_document(xml, agent, at, device, buffer);
  keep("Streams", "current-start", xml);
  for (const MachineState& state : states) {
    at += 1s;
    buffer.record(at, mtc_values(state));
  }
  // Guards the cases below: unless the oldest observations have fallen out, asking at
  // first_sequence would only test a buffer that still holds everything.
  ASSERT_GT(buffer.first_sequence(), 1u);
  xml.clear();
  append_current_document(xml, agent, at, device, buffer);
  keep("Streams", "current", xml);
  xml.clear();
  append_current_document(xml, agent, at, device, buffer, buffer.first_sequence());
  keep("Streams", "current-at", xml);
  xml.clear();
  // A count of 100 is more than the 64 observations the buffer can hold, so this document carries
  // all that are left.
  append_sample_document(xml, agent, at, device, buffer, buffer.first_sequence(), 100);
  keep("Streams", "sample", xml);
  xml.clear();
  // next_sequence belongs to an observation not made yet, so there is nothing to list; a Streams
  // document without observations must still be valid.
  append_sample_document(xml, agent, at, device, buffer, buffer.next_sequence(), 10);
  keep("Streams", "sample-empty", xml);

  for (const MtcErrorCode code :
       {MtcErrorCode::kOutOfRange, MtcErrorCode::kInvalidRequest, MtcErrorCode::kNoDevice,
        MtcErrorCode::kUnsupported, MtcErrorCode::kAssetNotFound}) {
    xml.clear();
    append_error_document(xml, agent, at, code, "'from' must be < 5 & > 0");
    // The code's name goes into the file name, which keeps the five error documents apart.
    keep("Error", std::string(mtc_error_code_name(code)), xml);
  }
  xml.clear();
  append_assets_document(xml, agent, at);
  keep("Assets", "assets", xml);

  expect_valid();
}

}  // namespace
}  // namespace q47::test
