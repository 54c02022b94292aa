/*
 * Builds XML by appending to the caller's string in one forward pass, so the order of calls is the
 * order of the output. Small helpers write attributes, escaped text and indentation; some leave a
 * tag or element open, and their caller must finish it. Both streams documents pass
 * append_device_stream a callable that replays their observations, and it runs that callable for
 * each component and category to group them. The ids made by mtc_device and mtc_devices start the
 * element ids in the Devices document and the references in Streams, so the two must stay spelled
 * alike. Nothing is kept between calls.
 */
#include "core/mtconnect_documents.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <set>
#include <utility>

#include "core/machine_state.h"

namespace q47 {

namespace {

// Its first two numbers match the "2.5" that begin_document puts in the namespace; change the two
// together.
constexpr std::string_view kVersion = "2.5.0.0";
constexpr std::size_t kMaxNameLength = 64;
// There are no assets; the schema wants room for at least one.
constexpr std::string_view kNoAssets = " assetBufferSize=\"1\" assetCount=\"0\"";

// The largest 64-bit value has 20 digits, so the conversion fits. to_chars writes no terminating
// null, which is why the end pointer bounds the append.
void append_number(std::string& out, std::uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The length of the valid UTF-8 sequence at the start of `text`, or 0 for an invalid one.
std::size_t utf8_length(std::string_view text) {
  // A plain char may be signed; without the cast, bytes from 0x80 up would compare as negative and
  // miss the ranges below. The first byte is read unchecked, so `text` must not be empty.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong two-byte forms, so leaving them out here means the
  // overlong test below needs just the three- and four-byte lengths.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid. This has to come before the loop, which
  // reads the following bytes without a check.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // These forms have the right bit pattern but may not stand: E0 80 80 would be a second spelling
  // of 0, and XML 1.0 allows neither surrogates nor U+FFFE and U+FFFF.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF || code == 0xFFFE || code == 0xFFFF) return 0;
  return length;
}

// Text as XML character data or an attribute value: the markup characters escaped, control
// characters as blanks, and bytes that are not UTF-8 as U+FFFD, so any text makes a valid
// document.
void append_escaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: {
        // This branch moves `i` itself and continues, while the markup cases fall to the single
        // step at the end of the loop. A bad byte skips just itself, so the next one is tried
        // afresh: C3 followed by '<' gives U+FFFD and then "&lt;", and the markup character can't
        // slip through as part of a broken sequence.
        const std::size_t length = utf8_length(text.substr(i));
        if (length == 0) {
          out += "\xEF\xBF\xBD";
          ++i;
          continue;
        }
        // Tabs and line breaks count as control characters here, so text keeps its length but not
        // its lines.
        if (length == 1 && static_cast<unsigned char>(c) < 0x20) {
          out += ' ';
        } else {
          out.append(text.substr(i, length));
        }
        i += length;
        continue;
      }
    }
    ++i;
  }
}

// Only the value is escaped; the name goes out as it is and must already be a valid XML name.
void attribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_escaped(out, value);
  out += '"';
}

void attribute(std::string& out, std::string_view name, std::uint64_t value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_number(out, value);
  out += '"';
}

// Leaves the root element open; the caller writes the matching end tag. `kind` becomes part of the
// namespace and is not escaped.
void begin_document(std::string& out, std::string_view root, std::string_view kind) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
  out += root;
  out += " xmlns=\"urn:mtconnect.org:";
  out += kind;
  out += ":2.5\">\n";
}

// The Header's opening and the attributes every document has.
void begin_header(std::string& out, const MtcAgentInfo& agent, WallTime now) {
  // The tag stays open so that each document can add its own attributes; the caller ends it with
  // "/>".
  out += "  <Header";
  attribute(out, "creationTime", mtc_timestamp(now).view());
  attribute(out, "sender", agent.sender);
  attribute(out, "instanceId", agent.instance_id);
  attribute(out, "version", kVersion);
}

void device_model_attribute(std::string& out, const MtcAgentInfo& agent) {
  attribute(out, "deviceModelChangeTime", agent.device_model_change_time.view());
}

// The element is not unique, as both axes are "Linear"; the id tells them apart.
struct ComponentInfo {
  MtcComponent component;
  std::string_view element;
  std::string_view id;  // after the device's id and a '.'
  std::string_view name;
};

// append_device picks entries by index, so the order matters there as well as in the streams. The
// Device's empty id makes append_id give the bare device id, and its empty name is replaced by the
// machine's.
constexpr std::array<ComponentInfo, kMtcComponentCount> kComponents = {{
    {MtcComponent::kDevice, "Device", "", ""},
    {MtcComponent::kController, "Controller", "controller", "controller"},
    {MtcComponent::kPath, "Path", "path", "path"},
    {MtcComponent::kAxisX, "Linear", "x", "X"},
    {MtcComponent::kAxisZ, "Linear", "z", "Z"},
}};

// Device "M1" with suffix "x_pos" gives "M1.x_pos", and with an empty suffix "M1". Nothing is
// escaped: mtc_device leaves just letters, digits, '-' and '_' in an id.
void append_id(std::string& out, const MtcDevice& device, std::string_view suffix) {
  out += device.id;
  if (!suffix.empty()) {
    out += '.';
    out += suffix;
  }
}

void id_attribute(std::string& out, std::string_view name, const MtcDevice& device,
                  std::string_view suffix) {
  out += ' ';
  out += name;
  out += "=\"";
  append_id(out, device, suffix);
  out += '"';
}

// A negative depth would turn into a huge count in the cast, so depth must be zero or more.
void indent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

std::string_view category_word(MtcCategory category) {
  switch (category) {
    case MtcCategory::kSample: return "SAMPLE";
    case MtcCategory::kEvent: return "EVENT";
    case MtcCategory::kCondition: break;
  }
  return "CONDITION";
}

// The DataItems block of one component, if it has any.
void append_data_items(std::string& out, const MtcDevice& device, MtcComponent component,
                       int depth) {
  bool any = false;
  for (const MtcItemInfo& item : mtc_items()) {
    if (item.component != component) continue;
    if (!any) {
      indent(out, depth);
      out += "<DataItems>\n";
      any = true;
    }
    indent(out, depth + 1);
    out += "<DataItem";
    attribute(out, "category", category_word(item.category));
    // The id comes from the item's name, exactly as append_observation builds dataItemId. If one
    // changes alone, observations point at data items that don't exist.
    id_attribute(out, "id", device, item.name);
    attribute(out, "name", item.name);
    attribute(out, "type", item.type);
    if (!item.sub_type.empty()) attribute(out, "subType", item.sub_type);
    if (!item.units.empty()) attribute(out, "units", item.units);
    out += "/>\n";
  }
  if (any) {
    indent(out, depth);
    out += "</DataItems>\n";
  }
}

// Writes the start tag and the data items but no end tag, so that child components can follow
// inside. Each call needs a close_element with the same element and depth.
void open_component(std::string& out, const MtcDevice& device, const ComponentInfo& info,
                    int depth) {
  indent(out, depth);
  out += '<';
  out += info.element;
  id_attribute(out, "id", device, info.id);
  attribute(out, "name", info.name);
  out += ">\n";
  append_data_items(out, device, info.component, depth + 1);
}

void close_element(std::string& out, std::string_view element, int depth) {
  indent(out, depth);
  out += "</";
  out += element;
  out += ">\n";
}

// The tree is fixed here rather than derived from kComponents: Path lies inside Controller, and
// the two linear axes inside Axes. A component added to the table would get a ComponentStream for
// its observations, but appears in this document only when it is also written here.
void append_device(std::string& out, const MtcDevice& device) {
  out += "    <Device";
  attribute(out, "id", device.id);
  attribute(out, "name", device.name);
  attribute(out, "uuid", device.uuid);
  out += ">\n";
  append_data_items(out, device, MtcComponent::kDevice, 3);
  out += "      <Components>\n";
  open_component(out, device, kComponents[1], 4);
  out += "          <Components>\n";
  open_component(out, device, kComponents[2], 6);
  close_element(out, "Path", 6);
  out += "          </Components>\n";
  close_element(out, "Controller", 4);
  out += "        <Axes";
  // Axes carries no data items, so it has no entry in kComponents and no ComponentStream.
  id_attribute(out, "id", device, "axes");
  out += " name=\"axes\">\n          <Components>\n";
  for (const ComponentInfo& axis : {kComponents[3], kComponents[4]}) {
    open_component(out, device, axis, 6);
    close_element(out, "Linear", 6);
  }
  out += "          </Components>\n        </Axes>\n      </Components>\n    </Device>\n";
}

void append_observation(std::string& out, const MtcDevice& device, const Observation& o) {
  const MtcItemInfo& item = mtc_item(o.item);
  const bool condition = item.category == MtcCategory::kCondition;
  // A condition's element is its level, such as "Fault"; its row in the item table has an empty
  // element.
  const std::string_view element = condition ? mtc_level_element(o.value.level) : item.element;
  out += "          <";
  out += element;
  id_attribute(out, "dataItemId", device, item.name);
  attribute(out, "timestamp", o.timestamp.view());
  attribute(out, "sequence", o.sequence);
  attribute(out, "name", item.name);
  if (!item.sub_type.empty()) attribute(out, "subType", item.sub_type);
  if (item.extended) out += " extended=\"true\"";
  if (condition) {
    attribute(out, "type", item.type);
    // A condition without a native code, such as a Normal one, gets neither attribute. With one,
    // the same code also serves as conditionId, so different codes stay distinct conditions.
    if (!o.value.native_code.empty()) {
      attribute(out, "nativeCode", o.value.native_code);
      attribute(out, "conditionId", o.value.native_code);
    }
  }
  const std::string_view content = condition ? std::string_view(o.value.text) : o.value.value;
  // An event whose text is empty also ends up as a self-closed element.
  if (content.empty()) {
    out += "/>\n";
    return;
  }
  out += '>';
  append_escaped(out, content);
  out += "</";
  out += element;
  out += ">\n";
}

// `next` is passed in because it depends on the request and need not be the buffer's own next
// number. Streams is left open here, and kStreamsEnd closes it together with the root.
void streams_header(std::string& out, const MtcAgentInfo& agent, WallTime now,
                    const ObservationBuffer& buffer, std::uint64_t next) {
  begin_document(out, "MTConnectStreams", "MTConnectStreams");
  begin_header(out, agent, now);
  attribute(out, "bufferSize", buffer.capacity());
  attribute(out, "nextSequence", next);
  attribute(out, "firstSequence", buffer.first_sequence());
  attribute(out, "lastSequence", buffer.last_sequence());
  device_model_attribute(out, agent);
  out += "/>\n  <Streams>\n";
}

struct CategoryBlock {
  MtcCategory category;
  std::string_view element;
};

constexpr std::array<CategoryBlock, 3> kCategoryBlocks = {{
    {MtcCategory::kSample, "Samples"},
    {MtcCategory::kEvent, "Events"},
    {MtcCategory::kCondition, "Condition"},
}};

// The DeviceStream of a set of observations, each component with its observations in order;
// `observations` gives them in sequence order.
template <class Observations>
void append_device_stream(std::string& out, const MtcDevice& device,
                          const Observations& observations) {
  // `observations` takes a visitor and is run once for each pair of component and category, 5 x 3
  // = 15 times, so it must replay the same observations each time. Start tags are written at the
  // first match, which keeps components and categories without observations out of the document.
  out += "    <DeviceStream";
  attribute(out, "name", device.name);
  attribute(out, "uuid", device.uuid);
  out += ">\n";
  for (const ComponentInfo& component : kComponents) {
    bool opened = false;
    for (const CategoryBlock& block : kCategoryBlocks) {
      bool block_open = false;
      observations([&](const Observation& o) {
        const MtcItemInfo& item = mtc_item(o.item);
        if (item.component != component.component || item.category != block.category) return;
        if (!opened) {
          out += "      <ComponentStream";
          attribute(out, "component", component.element);
          out += " componentId=\"";
          append_id(out, device, component.id);
          out += '"';
          attribute(out, "name",
                    component.component == MtcComponent::kDevice ? device.name : component.name);
          out += ">\n";
          opened = true;
        }
        if (!block_open) {
          out += "        <";
          out += block.element;
          out += ">\n";
          block_open = true;
        }
        append_observation(out, device, o);
      });
      if (block_open) {
        out += "        </";
        out += block.element;
        out += ">\n";
      }
    }
    if (opened) out += "      </ComponentStream>\n";
  }
  out += "    </DeviceStream>\n";
}

constexpr std::string_view kStreamsEnd = "  </Streams>\n</MTConnectStreams>\n";

// The 64-bit FNV-1a hash of text after a start value.
std::uint64_t fnv1a(std::string_view text, std::uint64_t hash) {
  // The cast keeps bytes from 0x80 up from being sign-extended into the upper bits of the hash, so
  // the result is the same whether char is signed or not.
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

}  // namespace

// Works on bytes, so a letter of two UTF-8 bytes becomes two '_', and a cut at the limit can't
// leave half a character behind. Each byte yields one character, so the fallback name is used just
// for empty input.
std::string mtc_safe_name(std::string_view name) {
  std::string safe;
  for (char c : name.substr(0, kMaxNameLength)) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    safe += kept ? c : '_';
  }
  return safe.empty() ? "q47" : safe;
}

std::string mtc_uuid(std::string_view seed) {
  // The second hash runs over the same seed but starts from the first one's result, which yields
  // another 64 bits. Any change to these constants or to the layout gives every machine a new
  // uuid.
  const std::uint64_t high = fnv1a(seed, 0xCBF29CE484222325ULL);
  const std::uint64_t low = fnv1a(seed, high ^ 0x9E3779B97F4A7C15ULL);
  // The text takes 36 characters and a null. Masking with 0x3FFF and setting 0x8000 makes the
  // fourth group start with 8, 9, a or b, as the variant demands.
  char text[40];
  // Laid out as a version 8 (custom) uuid of the RFC 4122 variant.
  std::snprintf(text, sizeof text, "%08x-%04x-8%03x-%04x-%012llx",
                static_cast<unsigned>(high >> 32), static_cast<unsigned>((high >> 16) & 0xFFFF),
                static_cast<unsigned>(high & 0x0FFF),
                static_cast<unsigned>(0x8000 | ((low >> 48) & 0x3FFF)),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
  return text;
}

MtcDevice mtc_device(std::string_view name, std::string_view uuid_seed) {
  MtcDevice device;
  device.name = mtc_safe_name(name);
  device.uuid = mtc_uuid(uuid_seed);
  // An XML id: no '.', which separates the device's id from its elements', and a letter first.
  device.id = device.name;
  // Only the id changes; the name keeps its dots. "3.mill" gets the id "d3_mill".
  for (char& c : device.id)
    if (c == '.') c = '_';
  // front() needs a non-empty id, which holds because mtc_safe_name never returns an empty name.
  const char first = device.id.front();
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_'))
    device.id.insert(0, "d");
  return device;
}

Result<std::vector<MtcDevice>> mtc_devices(std::span<const std::string> names,
                                           std::string_view uuid_seed) {
  if (names.empty()) return Error{"no machine names"};
  std::vector<MtcDevice> devices;
  std::set<std::string> names_seen;
  std::set<std::string> ids_seen;
  for (const std::string& given : names) {
    const std::string name = clean_machine_name(given);
    if (name.empty()) return Error{"a machine's name \"" + given + "\" has nothing to show"};
    // The seed takes the cleaned name before it is made safe. A machine keeps its uuid when the
    // list is reordered, but not when it is renamed.
    MtcDevice device = mtc_device(name, std::string(uuid_seed) + ' ' + name);
    // Compared after mtc_safe_name, so "Mill 1" and "Mill_1" clash, as do names that differ only
    // past the length limit.
    if (!names_seen.insert(device.name).second) return Error{"two machines named " + device.name};
    const std::string base = device.id;
    // Distinct names can share an id: "a.b" and "a_b" both give "a_b", and the later one becomes
    // "a_b_2". The test inserts as it checks, so the accepted id is taken for the machines after
    // it. Reordering such names moves the suffix.
    for (int n = 2; !ids_seen.insert(device.id).second; ++n)
      device.id = base + "_" + std::to_string(n);
    devices.push_back(std::move(device));
  }
  return devices;
}

void append_devices_document(std::string& out, const MtcAgentInfo& agent, WallTime now,
                             std::span<const MtcDevice> devices) {
  begin_document(out, "MTConnectDevices", "MTConnectDevices");
  begin_header(out, agent, now);
  attribute(out, "bufferSize", agent.buffer_size);
  device_model_attribute(out, agent);
  out += kNoAssets;
  out += "/>\n  <Devices>\n";
  for (const MtcDevice& device : devices) append_device(out, device);
  out += "  </Devices>\n</MTConnectDevices>\n";
}

void append_current_document(std::string& out, const MtcAgentInfo& agent, WallTime now,
                             const MtcDevice& device, const ObservationBuffer& buffer,
                             std::optional<std::uint64_t> at) {
  const auto current = at ? buffer.current_at(*at) : buffer.current();
  // The observations in sequence order, each item once.
  std::array<const Observation*, kMtcItemCount> ordered = current;
  // The buffer gives its array by item, and append_device_stream keeps the order it receives,
  // hence the sort. Nulls go last, and two nulls compare as equal, which std::sort needs for a
  // consistent order.
  std::sort(ordered.begin(), ordered.end(), [](const Observation* a, const Observation* b) {
    if (a == nullptr || b == nullptr) return b == nullptr && a != nullptr;
    return a->sequence < b->sequence;
  });
  // With `at` = 40 the header says 41, so a client that goes on from there misses nothing recorded
  // after this state.
  streams_header(out, agent, now, buffer, at ? *at + 1 : buffer.next_sequence());
  append_device_stream(out, device, [&](auto&& visit) {
    for (const Observation* o : ordered)
      if (o != nullptr) visit(*o);
  });
  out += kStreamsEnd;
}

std::uint64_t append_sample_document(std::string& out, const MtcAgentInfo& agent, WallTime now,
                                     const MtcDevice& device, const ObservationBuffer& buffer,
                                     std::uint64_t from, std::uint64_t count) {
  // With first 5, next 12 and `from` 10, a count of 100 finds 2 available and ends at 12, while a
  // count of 1 ends at 11. When `from` equals next, nothing is available: the document has no
  // observations and `from` is returned unchanged.
  const std::uint64_t start = std::max(from, buffer.first_sequence());
  // The inner min keeps the unsigned subtraction from wrapping if the start lies past the next
  // number.
  const std::uint64_t available = buffer.next_sequence() - std::min(start, buffer.next_sequence());
  const std::uint64_t end = start + std::min(count, available);
  streams_header(out, agent, now, buffer, end);
  append_device_stream(out, device, [&](auto&& visit) {
    // at() finds its slot by remainder without a range check, so the clamping above is what keeps
    // other observations from being returned under these numbers.
    for (std::uint64_t s = start; s < end; ++s) visit(buffer.at(s));
  });
  out += kStreamsEnd;
  return end;
}

std::string_view mtc_error_code_name(MtcErrorCode code) {
  switch (code) {
    case MtcErrorCode::kOutOfRange: return "OUT_OF_RANGE";
    case MtcErrorCode::kInvalidRequest: return "INVALID_REQUEST";
    case MtcErrorCode::kNoDevice: return "NO_DEVICE";
    case MtcErrorCode::kAssetNotFound: return "ASSET_NOT_FOUND";
    case MtcErrorCode::kUnsupported: break;
  }
  return "UNSUPPORTED";
}

// The cases that break share the 404 at the end with any value outside the enum.
int mtc_error_http_status(MtcErrorCode code) {
  switch (code) {
    case MtcErrorCode::kOutOfRange:
    case MtcErrorCode::kUnsupported: return 400;
    case MtcErrorCode::kInvalidRequest:
    case MtcErrorCode::kNoDevice:
    case MtcErrorCode::kAssetNotFound: break;
  }
  return 404;
}

void append_error_document(std::string& out, const MtcAgentInfo& agent, WallTime now,
                           MtcErrorCode code, std::string_view text) {
  begin_document(out, "MTConnectError", "MTConnectError");
  begin_header(out, agent, now);
  attribute(out, "bufferSize", agent.buffer_size);
  out += "/>\n  <Errors>\n    <Error";
  attribute(out, "errorCode", mtc_error_code_name(code));
  out += '>';
  // The message may hold markup characters or broken UTF-8 without harming the document.
  append_escaped(out, text);
  out += "</Error>\n  </Errors>\n</MTConnectError>\n";
}

void append_assets_document(std::string& out, const MtcAgentInfo& agent, WallTime now) {
  begin_document(out, "MTConnectAssets", "MTConnectAssets");
  begin_header(out, agent, now);
  device_model_attribute(out, agent);
  out += kNoAssets;
  out += "/>\n  <Assets/>\n</MTConnectAssets>\n";
}

}  // namespace q47
