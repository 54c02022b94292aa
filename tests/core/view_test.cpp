/*
 * Checks the view of the terminal's screen over HTTP in three parts: who may read it, what the
 * status says and which picture is handed out. The access tests go from the two settings through
 * the token comparison to the routing of a whole request. The status tests fill a ViewStatus by
 * hand or through a MachineStateTracker and compare the JSON text. The picture tests publish video
 * memory into a PictureSlot, fetch it with copy_newer() and compare its pixels with the page,
 * directly or after decoding the PNG. The password tests draw real screens from the global record
 * DATA3, which has to be filled before Screen() is called.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <variant>

#include "core/machine_state.h"
#include "core/machine_state_slot.h"
#include "core/view_access.h"
#include "core/view_picture.h"
#include "core/view_requests.h"
#include "core/view_status.h"
#include "graphics/graphapi.h"
#include "graphics/presenter.h"
#include "graphics/test_support.h"
#include "screens/test_support.h"

namespace q47::test {
namespace {

// Sixteen characters, the shortest length the rule accepts: the table below refuses the same text
// with its last character missing.
constexpr const char* kToken = "0123456789abcdef";

TEST(ViewAccess, TheTokenRule) {
  // There are three outcomes: on, with settings; off without a word, which is a result holding no
  // settings; and refused, which is an error with a reason.
  struct Case {
    const char* view;
    const char* token;
    bool on;
    bool loopback;
    const char* reason_part;  // of the refusal; "" for a silent off
  };
  const Case cases[] = {
      {nullptr, nullptr, false, false, ""},
      {"", kToken, false, false, ""},
      {"127.0.0.1:8047", nullptr, true, true, ""},
      {"127.1.2.3:8047", nullptr, true, true, ""},
      {"[::1]:8047", nullptr, true, true, ""},
      {"127.0.0.1:8047", "", true, true, ""},
      {"127.0.0.1:8047", kToken, true, true, ""},
      {"0.0.0.0:8047", nullptr, false, false, "needs Q47_VIEW_TOKEN"},
      {"192.168.1.5:8047", "", false, false, "needs Q47_VIEW_TOKEN"},
      {"[::]:8047", nullptr, false, false, "needs Q47_VIEW_TOKEN"},
      {"192.168.1.5:8047", kToken, true, false, ""},
      {"[fe80::1]:8047", kToken, true, false, ""},
      {"192.168.1.5:8047", "0123456789abcde", false, false, "at least 16"},
      {"127.0.0.1:8047", "0123456789abcde", false, false, "at least 16"},
      {"192.168.1.5:8047", "0123456789abcde&", false, false, "at least 16"},
      {"192.168.1.5:8047", "0123456789 abcdef", false, false, "at least 16"},
      {"localhost:8047", nullptr, false, false, "numeric address"},
      {"127.0.0.1", nullptr, false, false, "numeric address"},
      {"127.0.0.1:0", nullptr, false, false, "numeric address"},
      {"127.0.0.1:65536", nullptr, false, false, "numeric address"},
      {"127.0.0.1:80x", nullptr, false, false, "numeric address"},
      {"::1:8047", nullptr, false, false, "numeric address"},
      {"[127.0.0.1]:8047", nullptr, false, false, "numeric address"},
      {"[::1]8047", nullptr, false, false, "numeric address"},
  };
  for (const Case& c : cases) {
    const std::string what =
        std::string(c.view ? c.view : "(unset)") + " / " + (c.token ? c.token : "(unset)");
    const auto result = view_settings(c.view, c.token);
    if (c.on) {
      // Both levels are tested before the double dereference below: the first says that there was
      // no error, the second that the view is on.
      ASSERT_TRUE(result && *result) << what << ": " << (result ? "off" : result.error().reason);
      const ViewSettings& settings = **result;
      EXPECT_EQ(settings.loopback, c.loopback) << what;
      // Every case that is on uses this port, so the table has no column for it.
      EXPECT_EQ(settings.port, 8047) << what;
      // An unset token is stored as an empty one, not as a separate state.
      EXPECT_EQ(settings.token, c.token ? c.token : "") << what;
    } else {
      if (*c.reason_part == '\0') {
        ASSERT_TRUE(result) << what << ": " << result.error().reason;
        EXPECT_FALSE(*result) << what << ": not asked for, so off without a word";
      } else {
        ASSERT_FALSE(result) << what;
        const std::string& reason = result.error().reason;
        EXPECT_NE(reason.find(c.reason_part), std::string::npos) << what << ": " << reason;
        // Each refusal also tells the consequence, whatever its cause.
        EXPECT_NE(reason.find("the view stays off"), std::string::npos) << what;
      }
    }
  }
  // The brackets belong to the notation only and are not kept in the address.
  EXPECT_EQ(view_settings("[::1]:8047", nullptr).value()->address, "::1");
}

TEST(ViewAccess, TokensMatchOnlyWhenEqual) {
  struct Case {
    const char* given;
    bool match;
  };
  // The wrong tokens differ in the last character, in the first, by one too few and by one too
  // many, so neither a prefix nor a comparison that ignores case would pass.
  const Case cases[] = {{"0123456789abcdef", true},   {"0123456789abcdeF", false},
                        {"x123456789abcdef", false},  {"0123456789abcde", false},
                        {"0123456789abcdef0", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(token_matches(kToken, c.given), c.match) << c.given;
  EXPECT_TRUE(token_matches("", ""));
  EXPECT_FALSE(token_matches("", "a"));
}

TEST(ViewAccess, RequestsCarryTheTokenInTheQueryOrTheHeader) {
  struct Case {
    const char* target;
    const char* authorization;
    bool authorised;
  };
  // One valid place is enough: a wrong token in the query does not spoil a right one in the
  // header. In the query the name must be exactly "token", and the value ends at "&" or "#". In
  // the header only spaces may separate the scheme from the token, so a tab fails, and a space at
  // the end counts as part of the token and makes it differ.
  const Case cases[] = {
      {"/frame.png?token=0123456789abcdef", "", true},
      {"/?a=1&token=0123456789abcdef&b=2", "", true},
      {"/?token=0123456789abcdef#top", "", true},
      {"/", "Bearer 0123456789abcdef", true},
      {"/?token=wrong", "Bearer 0123456789abcdef", true},
      {"/", "", false},
      {"/?token=", "", false},
      {"/?token", "", false},
      {"/?xtoken=0123456789abcdef", "", false},
      {"/?token=0123456789abcdef0", "", false},
      {"/", "bearer 0123456789abcdef", true},  // the scheme in any case
      {"/", "BEARER 0123456789abcdef", true},
      {"/", "bEaReR 0123456789abcdef", true},
      {"/", "Bearer  0123456789abcdef", true},  // one or more spaces
      {"/", "Bearer", false},
      {"/", "Bearer ", false},
      {"/", "Bearer    ", false},
      {"/", "Bearer0123456789abcdef", false},
      {"/", "Bearer\t0123456789abcdef", false},
      {"/", "Bearers 0123456789abcdef", false},
      {"/", "Basic 0123456789abcdef", false},
      {"/", "Bearer 0123456789abcdef ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(request_authorised(kToken, c.target, c.authorization), c.authorised)
        << c.target << " / " << c.authorization;
    // Without a token to ask for, each of these requests passes, including those that fail above.
    EXPECT_TRUE(request_authorised("", c.target, c.authorization)) << c.target;
  }
}

// The defaults describe a request that passes without a token: a loopback Host, no Origin and no
// body. A case then states only what it is about.
ViewRequestHead head(const char* method, const char* target, const char* host = "127.0.0.1:8047",
                     const char* origin = "", bool body = false) {
  return {.method = method, .target = target, .host = host, .origin = origin, .body = body};
}

TEST(ViewRequests, Routes) {
  struct Case {
    ViewRequestHead request;
    const char* token;
    // Some cases fail in more than one way and so fix the order of the checks. A POST with a body
    // gives 405, not the 400 of a GET with a body, so the method comes first. An unknown path
    // without the required token gives 401, not 404, so the reply does not tell whether the path
    // exists.
    unsigned status;
    // Empty for every status other than 200.
    std::optional<ViewResource> resource;
    // Set in these cases for the data resources when a token was required and given; the page
    // itself does not get it even then.
    bool cross_origin;
  };
  const Case cases[] = {
      {head("GET", "/"), "", 200, ViewResource::kPage, false},
      {head("GET", "/?scale=2"), "", 200, ViewResource::kPage, false},
      {head("GET", "/frame.png?g=12"), "", 200, ViewResource::kFrame, false},
      {head("GET", "/screen.png?g=12"), "", 200, ViewResource::kScreen, false},
      {head("GET", "/events"), "", 200, ViewResource::kEvents, false},
      {head("GET", "/status.json"), "", 200, ViewResource::kStatus, false},
      {head("GET", "/fleet?t=http://a:1,http://b:2"), "", 200, ViewResource::kFleet, false},
      {head("GET", "/status.json?token=0123456789abcdef"), kToken, 200, ViewResource::kStatus,
       true},
      {head("GET", "/frame.png?token=0123456789abcdef"), kToken, 200, ViewResource::kFrame, true},
      {head("GET", "/screen.png?token=0123456789abcdef"), kToken, 200, ViewResource::kScreen, true},
      {head("GET", "/events?token=0123456789abcdef"), kToken, 200, ViewResource::kEvents, true},
      {head("GET", "/?token=0123456789abcdef"), kToken, 200, ViewResource::kPage, false},
      {head("GET", "/status.json"), kToken, 401, std::nullopt, false},
      {head("GET", "/nothing"), kToken, 401, std::nullopt, false},
      {head("GET", "/nothing"), "", 404, std::nullopt, false},
      {head("GET", "/frame.png/"), "", 404, std::nullopt, false},
      {head("GET", "http://host/"), "", 400, std::nullopt, false},
      {head("GET", "*"), "", 400, std::nullopt, false},
      {head("GET", "/", "127.0.0.1", "", true), "", 400, std::nullopt, false},
      {head("POST", "/"), "", 405, std::nullopt, false},
      {head("POST", "/", "127.0.0.1", "", true), "", 405, std::nullopt, false},
      {head("POST", "/?token=0123456789abcdef", "x", "", true), kToken, 405, std::nullopt, false},
      {head("HEAD", "/"), "", 405, std::nullopt, false},
      {head("OPTIONS", "/status.json"), "", 405, std::nullopt, false},
      {head("get", "/"), "", 405, std::nullopt, false},
      // Without a token: the Host must name the machine itself, any port or none.
      {head("GET", "/status.json", "localhost:8047"), "", 200, ViewResource::kStatus, false},
      {head("GET", "/status.json", "LocalHost"), "", 200, ViewResource::kStatus, false},
      {head("GET", "/status.json", "127.4.5.6:1"), "", 200, ViewResource::kStatus, false},
      {head("GET", "/status.json", "[::1]:8047"), "", 200, ViewResource::kStatus, false},
      {head("GET", "/status.json", "[::1]"), "", 200, ViewResource::kStatus, false},
      {head("GET", "/status.json", "attacker.example:8047"), "", 421, std::nullopt, false},
      {head("GET", "/frame.png", "attacker.example"), "", 421, std::nullopt, false},
      {head("GET", "/status.json", ""), "", 421, std::nullopt, false},
      {head("GET", "/status.json", "192.168.1.5:8047"), "", 421, std::nullopt, false},
      {head("GET", "/status.json", "127.0.0.1.attacker.example"), "", 421, std::nullopt, false},
      {head("GET", "/status.json", "localhost.attacker.example"), "", 421, std::nullopt, false},
      {head("GET", "/status.json", "127.0.0.1:80x"), "", 421, std::nullopt, false},
      {head("GET", "/status.json", "127.0.0.1:123456"), "", 421, std::nullopt, false},
      {head("GET", "/status.json", "[::2]:8047"), "", 421, std::nullopt, false},
      {head("GET", "/status.json", "[::1"), "", 421, std::nullopt, false},
      {head("GET", "/status.json", "::1"), "", 421, std::nullopt, false},
      {head("GET", "/status.json", "0177.0.0.1"), "", 421, std::nullopt, false},
      // ... and a page of another origin reads nothing.
      {head("GET", "/status.json", "127.0.0.1:8047", "http://127.0.0.1:8047"), "", 200,
       ViewResource::kStatus, false},
      {head("GET", "/events", "localhost:8047", "HTTP://LOCALHOST:8047"), "", 200,
       ViewResource::kEvents, false},
      {head("GET", "/status.json", "127.0.0.1:8047", "http://attacker.example"), "", 403,
       std::nullopt, false},
      {head("GET", "/events", "127.0.0.1:8047", "http://127.0.0.1:9000"), "", 403, std::nullopt,
       false},
      {head("GET", "/frame.png", "127.0.0.1:8047", "null"), "", 403, std::nullopt, false},
      {head("GET", "/", "127.0.0.1:8047", "https://127.0.0.1:8047"), "", 403, std::nullopt, false},
      // With a token, neither matters: the view is reached by any name, from the fleet page too.
      {head("GET", "/status.json?token=0123456789abcdef", "terminal7.hall:8047",
            "http://fleet.hall"),
       kToken, 200, ViewResource::kStatus, true},
      {head("GET", "/frame.png?token=0123456789abcdef", "", "null"), kToken, 200,
       ViewResource::kFrame, true},
  };
  for (const Case& c : cases) {
    // Many cases share the same target and differ in Host or Origin alone, so the message carries
    // all four.
    const std::string what = std::string(c.request.method) + " " + std::string(c.request.target) +
                             " Host: " + std::string(c.request.host) +
                             " Origin: " + std::string(c.request.origin);
    const ViewReply reply = route_request(c.request, c.token);
    EXPECT_EQ(reply.status, c.status) << what;
    EXPECT_EQ(reply.resource, c.resource) << what;
    EXPECT_EQ(reply.cross_origin, c.cross_origin) << what;
  }
}

using namespace std::chrono_literals;

TEST(ViewStatus, PictureRateOverWholeSeconds) {
  const MonoTime t0{};
  RateMeter rate;
  // The first sample only sets the starting point, a count of 5 at t0; a rate needs a second one
  // at least a second later.
  rate.sample(5, t0);
  rate.sample(9, t0 + 900ms);
  EXPECT_EQ(rate.per_second(), 0.0) << "no whole second yet";
  rate.sample(20, t0 + 1250ms);
  // The real interval is used, not a rounded second: (20 - 5) / 1.25 s = 12. The sample at 900 ms
  // did not move the starting point, or the result would be different.
  EXPECT_DOUBLE_EQ(rate.per_second(), 12.0);
  rate.sample(3, t0 + 2500ms);  // a count that went back starts afresh
  rate.sample(3, t0 + 3500ms);
  // The count of 3 became the new starting point, and nothing was added in the second after it.
  // Measured from the old 20 the difference would have been negative.
  EXPECT_DOUBLE_EQ(rate.per_second(), 0.0);
}

// A machine in alarm on a cycle screen, its parts changed at different times.
MachineStateSnapshot machine_in_alarm() {
  MachineStateTracker tracker("Bruska \xc4\x8d. 3");  // "Bruska č. 3"
  data3 record{};
  record.REZIM = 27;
  record.PROGRAM = 3;
  record.OVRD = 95;
  // Three bytes with the highest first hold a signed count of micrometres: 0x003039 is 12345, and
  // 0xFFFFFF below is -1.
  record.XOSA = {0x00, 0x30, 0x39};  // 12.345 mm
  record.ZOSA = {0xFF, 0xFF, 0xFF};  // -0.001 mm
  LinkStatus link;
  link.state = LinkState::kConnected;
  // The first update dates every part of the state at 10 s.
  tracker.update(10s, record, link);
  // Nothing but the error code changes before the second update, so the condition alone gets the
  // later time of 12.5 s, while screen, program, axes and override keep 10 s.
  record.ERROD = 5;
  MachineStateSnapshot snapshot;
  snapshot.state = tracker.update(12s + 500ms, record, link);
  // 2026-12-25T08:00:00Z is 1798185600 s after the epoch and 10 s on the monotonic clock.
  snapshot.wall_minus_mono = 1798185600s - 10s;
  snapshot.generation = 2;
  return snapshot;
}

TEST(ViewStatus, Json) {
  ViewStatus status;
  status.version = "0.1.0";
  // 10 s on this clock is 08:00:00, so 13 s is printed as 08:00:03.000 and the alarm from 12.5 s
  // as 08:00:02.500.
  status.now = 13s;
  status.machine = machine_in_alarm();
  // Holds a quote, a backslash, a newline and a byte that is not valid UTF-8, so each kind of
  // escaping shows up in the port's name.
  status.link.device = "/dev/tty\"S0\"\\\n\x80";
  status.link.state = LinkState::kConnected;
  status.link.frame_seen = true;
  status.link.frames_per_second = 20.0;
  // Five different values, so that two swapped counters would be noticed. They are printed in this
  // order, from bytes_received to frames_gap.
  status.counters = {1000, 7, 1, 2, 3};
  status.REZIM = 27;
  status.picture = 12;
  status.pictures_per_s = 2.5;
  // The whole text is compared, so a field that is added, moved or formatted in another way fails
  // here.
  EXPECT_EQ(status_json(status),
            "{\"status_version\":2,\"version\":\"0.1.0\",\"name\":\"Bruska \xc4\x8d. 3\","
            "\"time\":\"2026-12-25T08:00:03.000Z\","
            "\"port\":\"/dev/tty\\\"S0\\\"\\\\\\u000a\\ufffd\",\"link\":\"connected\","
            "\"link_text\":\"connected\",\"link_since\":\"2026-12-25T08:00:00.000Z\","
            "\"silent_s\":0,"
            "\"screen\":{\"REZIM\":27,\"code\":\"D1\",\"name_cs\":\"Cyklus programu P\","
            "\"name_en\":\"P program cycle\",\"since\":\"2026-12-25T08:00:00.000Z\"},"
            "\"condition\":{\"level\":\"error\",\"code\":5,\"warning_bit\":false,"
            "\"text\":\"ERROR 6a: Chyba programu (wdog)\","
            "\"since\":\"2026-12-25T08:00:02.500Z\"},"
            "\"program\":{\"number\":3,\"label\":\"P3\",\"since\":\"2026-12-25T08:00:00.000Z\"},"
            "\"axes\":{\"x_mm\":12.345,\"z_mm\":-0.001,\"since\":\"2026-12-25T08:00:00.000Z\"},"
            "\"override\":{\"percent\":95,\"since\":\"2026-12-25T08:00:00.000Z\"},"
            "\"REZIM\":27,\"picture\":12,"
            "\"frames_per_s\":20.0,\"pictures_per_s\":2.5,\"receiver\":{\"bytes_received\":1000,"
            "\"frames_accepted\":7,\"frames_bad_checksum\":1,\"frames_bad_letter\":2,"
            "\"frames_gap\":3}}");
  struct Case {
    LinkState state;
    bool frame_seen;
    std::string part;
  };
  // The silence is given as a number only while data is missing after a frame has been seen.
  // Without any frame silent_s is null, although link_text still says 7 s, and a device error
  // gives null as well. The snapshot is left untouched here, so all the machine's parts are null.
  const Case cases[] = {
      {LinkState::kNoData, false,
       "\"link\":\"no data\",\"link_text\":\"no data for 7 s\",\"link_since\":null,"
       "\"silent_s\":null,\"screen\":null,\"condition\":null,\"program\":null,\"axes\":null,"
       "\"override\":null,\"REZIM\":null"},
      {LinkState::kNoData, true,
       "\"link\":\"no data\",\"link_text\":\"no data for 7 s\",\"link_since\":null,"
       "\"silent_s\":7,"},
      {LinkState::kDeviceError, true,
       "\"link\":\"device error\",\"link_text\":\"not found\",\"link_since\":null,"
       "\"silent_s\":null,"},
  };
  for (const Case& c : cases) {
    ViewStatus other;
    other.link.state = c.state;
    other.link.frame_seen = c.frame_seen;
    other.link.silent_s = 7;
    other.link.device_error = "not found";
    const std::string json = status_json(other);
    EXPECT_NE(json.find(c.part), std::string::npos) << json;
    // The name and the wall time come from the machine's snapshot too, so both are null while it
    // is empty.
    EXPECT_NE(json.find("\"name\":null,\"time\":null,"), std::string::npos) << json;
  }
}

TEST(ViewStatus, ConditionsAndAxesInJson) {
  struct Case {
    const char* what;
    std::uint8_t bity, errod;
    std::int32_t x_um;
    std::string part;
  };
  // The code decides the level: 116 is a warning and 57 an error, and a code without a text of its
  // own is shown as "ERROR 57". The warning bit makes an error even with code 0. For -999 the sign
  // needs care, because -999 / 1000 is 0 in integer arithmetic and would lose it. The last two
  // values are the limits of a signed 24-bit number.
  const Case cases[] = {
      {"none", 0, 0, 0,
       "\"condition\":{\"level\":\"none\",\"code\":null,\"warning_bit\":false,\"text\":\"\""},
      {"a warning", 0, 116, 0,
       "\"condition\":{\"level\":\"warning\",\"code\":116,\"warning_bit\":false,"
       "\"text\":\"Q47 -> PC\""},
      {"an undefined error", 0, 57, 0,
       "\"condition\":{\"level\":\"error\",\"code\":57,\"warning_bit\":false,"
       "\"text\":\"ERROR 57\""},
      {"the warning bit", 0x01, 0, 0,
       "\"level\":\"error\",\"code\":0,\"warning_bit\":true,\"text\":\"POZOR, "
       "n\xc4\x9bkter\xc3\xa1"},
      {"below a millimetre", 0, 0, -999, "\"x_mm\":-0.999,"},
      {"the largest axis", 0, 0, 8388607, "\"x_mm\":8388.607,"},
      {"the smallest axis", 0, 0, -8388608, "\"x_mm\":-8388.608,"},
  };
  for (const Case& c : cases) {
    // Adds the name of the case to every failure in this round.
    SCOPED_TRACE(c.what);
    ViewStatus status;
    // Together with the screen below this makes the snapshot count as filled; an untouched one
    // prints null for the condition and the axes.
    status.machine.generation = 1;
    status.machine.state.screen = &screen_info(0);
    data3 record{};
    record.BITY = c.bity;
    record.ERROD = c.errod;
    status.machine.state.condition = machine_condition(record);
    // Set directly in micrometres, without going through the three bytes of the record.
    status.machine.state.x_um = c.x_um;
    const std::string json = status_json(status);
    EXPECT_NE(json.find(c.part), std::string::npos) << json;
  }
}

TEST(ViewStatus, JsonStringsAreUtf8) {
  struct Case {
    std::string text, json;
  };
  // Each byte that does not belong to a valid sequence is replaced on its own, so the overlong
  // form of two bytes gives two marks and the surrogate of three bytes gives three. Valid
  // sequences of two, three and four bytes pass through unchanged. 0x7f is escaped as well,
  // although JSON does not demand it.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"\xc4\x8d\xe2\x80\x93\xf0\x9f\x98\x80", "\"\xc4\x8d\xe2\x80\x93\xf0\x9f\x98\x80\""},
      {"a\"b\\c\x01\x7f", "\"a\\\"b\\\\c\\u0001\\u007f\""},
      {"\x80", "\"\\ufffd\""},                                   // a lone continuation byte
      {"\xc4", "\"\\ufffd\""},                                   // a sequence cut short
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},                        // an overlong form
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // a surrogate
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // beyond U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(json_string(c.text), c.json) << c.json;
}

TEST(ViewPictureSlot, HandsOverTheNewestPictureOnly) {
  PictureSlot slot;
  ViewPicture out;
  EXPECT_EQ(slot.generation(), 0u);
  // Generation 0 means that nothing has been published, so a reader that starts with 0 gets the
  // first picture as soon as there is one.
  EXPECT_FALSE(slot.copy_newer(0, out));
  VideoMemory memory;
  const std::size_t band_start = std::size_t{kRowBytes} * kViewBand.first_row;
  // Each plane holds one bit per pixel, with the highest bit leftmost, and plane n adds 2^n to the
  // colour index.
  memory.plane[2][band_start] = 0x80;                       // the band's first pixel
  memory.plane[0][band_start - 1] = 0xFF;                   // above the band
  memory.plane[3][band_start + kViewBandBytes - 1] = 0x01;  // the band's last pixel
  slot.publish(memory, std::nullopt, 7);
  // Changed between the two publications, so the first pixel tells them apart: it is 4 in the
  // first picture and 4 + 2 = 6 in the second.
  memory.plane[1][band_start] = 0x80;
  slot.publish(memory, PageArea{1, 2, 3, 4}, 8);
  ASSERT_TRUE(slot.copy_newer(0, out));
  EXPECT_EQ(out.generation, 2u);
  EXPECT_EQ(out.REZIM, 8);
  EXPECT_EQ(out.cover->width, 3u);
  // The reader already has generation 2, so there is nothing newer to copy.
  EXPECT_FALSE(slot.copy_newer(2, out));
  const std::vector<std::uint8_t> indexes = view_indexes(out);
  ASSERT_EQ(indexes.size(), std::size_t{kPageWidth} * kViewBand.row_count);
  EXPECT_EQ(indexes.front(), 6);  // planes 1 and 2
  EXPECT_EQ(indexes.back(), 8);
  // All pixels but the two that were set must be 0, which also shows that the byte above the band
  // was left out.
  EXPECT_EQ(std::count(indexes.begin(), indexes.end(), 0), static_cast<long>(indexes.size()) - 2);
}

TEST(ViewPictureSlot, TheScreenIsPublishedAfterTheFirstPassAndWhenThePageChanged) {
  struct Pass {
    const char* what;
    Presented presented;
    std::uint64_t generation;  // of the slot after the pass
  };
  // The flags stand for the page and then the strip. A generation that stays the same means that
  // nothing was published. The rows share one slot and one publisher, so their order matters: only
  // the very first pass publishes without a changed page.
  const Pass passes[] = {
      {"the first pass, though nothing was presented", {false, false}, 1},
      {"nothing presented", {false, false}, 1},
      {"the strip alone (no data for 2 s, 3 s, ...)", {false, true}, 1},
      {"the page", {true, false}, 2},
      {"the page and the strip", {true, true}, 3},
      {"the strip alone again", {false, true}, 3},
  };
  PictureSlot slot;
  ScreenPublisher publisher;
  for (const Pass& pass : passes) {
    publisher.after_pass(pass.presented, slot);
    EXPECT_EQ(slot.generation(), pass.generation) << pass.what;
  }
}

// The password entry of the program screen, as the operator sees it and as the view shows it.
class ViewPassword : public ScreenTest {
 protected:
  void SetUp() override {
    // The base class goes first here and last in TearDown(), so the graphics live entirely within
    // its set-up.
    ScreenTest::SetUp();
    ASSERT_EQ(InitGraph(), 0);
    // These four values together bring up the entry of the number; the last test changes them one
    // at a time, and each change makes the field disappear.
    DATA3.REZIM = 3;
    DATA3.PROGRAM = 32;
    DATA3.PARAMETR = 0;
    DATA3.TLAC = 0x01;
    // The number that must not be seen in the remote picture.
    put24(DATA3.VAR, -4711);
  }
  void TearDown() override {
    CloseGraph();
    ScreenTest::TearDown();
  }

  // The view's picture of the screen the records select, decoded from its PNG.
  std::vector<std::uint32_t> remote_picture() {
    // Draws from DATA3 as it is now, so the caller has to set the records before the call.
    Screen();
    PictureSlot slot;
    publish_screen(slot);
    ViewPicture picture;
    // The slot is new for each call, so any published picture is newer than 0. EXPECT is used
    // because the ASSERT macros return without a value and cannot stand in a function that returns
    // one.
    EXPECT_TRUE(slot.copy_newer(0, picture));
    const std::vector<std::uint8_t> png = view_png(picture);
    if (const char* dir = std::getenv("Q47_PNG_DIR")) {  // for looking at it
      std::ofstream(std::string(dir) + "/view_password.png", std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()),
                 static_cast<std::streamsize>(png.size()));
    }
    unsigned width = 0, height = 0;
    const std::vector<std::uint32_t> pixels = decode_png(png, width, height);
    EXPECT_EQ(width, kPageWidth);
    EXPECT_EQ(height, kViewBand.row_count);
    return pixels;
  }
};

TEST_F(ViewPassword, TheDialledNumberIsCoveredInTheRemotePictureOnly) {
  const std::vector<std::uint32_t> remote = remote_picture();
  // Has to hold before the loops below, which index the picture without a further check.
  ASSERT_EQ(remote.size(), std::size_t{kPageWidth} * kViewBand.row_count);
  const std::optional<PageArea> field = password_field();
  ASSERT_TRUE(field.has_value());
  const auto colours = palette_xrgb(PALETTE);
  unsigned digits_pixels = 0, prompt_pixels = 0;
  // y counts rows of the page, while the decoded picture begins at the band's first row; hence the
  // subtraction in each index.
  for (unsigned y = kViewBand.first_row; y < kViewBand.first_row + kViewBand.row_count; ++y) {
    for (unsigned x = 0; x < kPageWidth; ++x) {
      const std::uint32_t shown = remote[std::size_t{y - kViewBand.first_row} * kPageWidth + x];
      // The far edges are exclusive, so x + width is the first column to the right of the field.
      const bool inside = x >= field->x && x < field->x + field->width && y >= field->y &&
                          y < field->y + field->height;
      if (inside) {
        ASSERT_EQ(shown, colours[kCoverColour]) << x << "," << y;
        // Counts on the operator's page, not in the remote picture. Without these black pixels the
        // cover could pass the test by hiding an empty field.
        digits_pixels += visible_pixel(x, y) == widget::kBlack;
      } else {
        ASSERT_EQ(shown, colours[visible_pixel(x, y)]) << x << "," << y;
        // Black pixels in the same rows to the left of the field belong to the prompt. They were
        // compared with the remote picture just above, so the count shows that the cover does not
        // reach over them.
        prompt_pixels += y >= field->y && y < field->y + field->height && x < field->x &&
                         visible_pixel(x, y) == widget::kBlack;
      }
    }
  }
  EXPECT_GT(digits_pixels, 20u) << "the operator's page shows the number inside the field";
  EXPECT_GT(prompt_pixels, 50u) << "the prompt stays readable";
  // The field ends at the inner edge of the line's window: its frame stays visible.
  EXPECT_EQ(visible_pixel(field->x + field->width, field->y), widget::kLightGrey);
}

TEST_F(ViewPassword, TheScreenAloneIsTheBandsCropCoverIncluded) {
  Screen();
  PictureSlot slot;
  publish_screen(slot);
  ViewPicture picture;
  ASSERT_TRUE(slot.copy_newer(0, picture));
  unsigned band_width = 0, band_height = 0, width = 0, height = 0;
  const std::vector<std::uint32_t> band = decode_png(view_png(picture), band_width, band_height);
  // Both images are encoded from the same copied picture, so a difference can only come from the
  // cropping.
  const std::vector<std::uint32_t> screen =
      decode_png(view_png(picture, ViewPart::kScreen), width, height);
  const PageArea& area = kViewScreenArea;
  ASSERT_EQ(width, area.width);
  ASSERT_EQ(height, area.height);
  const auto colours = palette_xrgb(PALETTE);
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) {
      // The area is given in page coordinates and has to be moved to the band's. The arithmetic is
      // unsigned, so an area that began above the band would wrap round to a huge index.
      const std::size_t in_band =
          std::size_t{area.y + y - kViewBand.first_row} * kPageWidth + area.x + x;
      ASSERT_EQ(screen[std::size_t{y} * width + x], band[in_band]) << x << "," << y;
    }
  }
  // Its corners are the blue frame, the panel beside it is not in it.
  EXPECT_EQ(screen.front(), colours[2]);
  EXPECT_EQ(screen.back(), colours[2]);
}

TEST_F(ViewPassword, NothingIsCoveredWithoutTheDialledNumber) {
  struct Case {
    std::uint8_t rezim, program, parametr, tlac;
  };
  // Each case differs from the values of SetUp() in one place: the lowest bit of TLAC, PARAMETR,
  // PROGRAM and REZIM in turn.
  for (const Case c :
       {Case{3, 32, 0, 0x00}, Case{3, 32, 5, 0x01}, Case{3, 23, 0, 0x01}, Case{0, 32, 0, 0x01}}) {
    DATA3.REZIM = c.rezim;
    DATA3.PROGRAM = c.program;
    DATA3.PARAMETR = c.parametr;
    DATA3.TLAC = c.tlac;
    // Asked before the screen is drawn from the new values, so the answer has to follow from the
    // records themselves.
    EXPECT_FALSE(password_field().has_value()) << int{c.rezim} << " " << int{c.program};
    const std::vector<std::uint32_t> remote = remote_picture();
    const auto colours = palette_xrgb(PALETTE);
    // With no field there is no exception left: every pixel of the band must equal the operator's
    // page.
    for (unsigned y = kViewBand.first_row; y < kViewBand.first_row + kViewBand.row_count; ++y)
      for (unsigned x = 0; x < kPageWidth; ++x)
        ASSERT_EQ(remote[std::size_t{y - kViewBand.first_row} * kPageWidth + x],
                  colours[visible_pixel(x, y)])
            << x << "," << y;
  }
}

}  // namespace
}  // namespace q47::test
