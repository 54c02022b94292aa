/*
 * Answers MTConnect requests by appending one document to the caller's string or by returning the
 * plan of a stream. The caller then makes an MtcSampleStream from the plan and asks it again and
 * again for the part that is due; the stream keeps its own position and times, while the
 * observations stay in the agent's buffer. Chunk framing is a separate step over a finished
 * document.
 */
#include "core/mtconnect_agent.h"

#include <charconv>
#include <span>

namespace q47 {

namespace {

int error_document(std::string& out, const MtcAgent& agent, WallTime now, MtcErrorCode code,
                   std::string_view text) {
  append_error_document(out, agent.info, now, code, text);
  return mtc_error_http_status(code);
}

}  // namespace

// The checks run from the general to the particular: method, syntax, then the request against this
// device and buffer. The switch relies on them and only picks the document.
MtcAnswer answer_mtc_request(std::string& out, std::string_view method, std::string_view target,
                             const MtcAgent& agent, WallTime now) {
  if (method != "GET") {
    append_error_document(out, agent.info, now, MtcErrorCode::kInvalidRequest,
                          "only GET is served");
    return {405, std::nullopt};
  }
  const Result<MtcRequest> request = parse_mtc_request(target);
  if (!request)
    return {error_document(out, agent, now, MtcErrorCode::kInvalidRequest, request.error().reason),
            std::nullopt};
  if (const auto fault = check_mtc_request(*request, agent.device.name, agent.buffer))
    return {error_document(out, agent, now, fault->code, fault->text), std::nullopt};
  if (request->interval_ms && request->kind != MtcRequestKind::kSample)
    return {error_document(out, agent, now, MtcErrorCode::kUnsupported,
                           "only /sample streams with 'interval'"),
            std::nullopt};
  switch (request->kind) {
    case MtcRequestKind::kProbe:
      append_devices_document(out, agent.info, now, std::span(&agent.device, 1));
      break;
    case MtcRequestKind::kCurrent: {
      std::optional<std::uint64_t> at;
      if (request->at) at = static_cast<std::uint64_t>(*request->at);
      append_current_document(out, agent.info, now, agent.device, agent.buffer, at);
      break;
    }
    case MtcRequestKind::kSample: {
      const MtcSampleRange range = mtc_sample_range(*request, agent.buffer);
      if (request->interval_ms) {
        // Nothing is appended to `out` here; the stream's first part delivers the first document.
        return {200, MtcStreamPlan{range.from, range.count,
                                   std::chrono::milliseconds(*request->interval_ms),
                                   std::chrono::milliseconds(
                                       request->heartbeat_ms.value_or(kMtcDefaultHeartbeatMs))}};
      }
      append_sample_document(out, agent.info, now, agent.device, agent.buffer, range.from,
                             range.count);
      break;
    }
    case MtcRequestKind::kAssets: append_assets_document(out, agent.info, now); break;
    case MtcRequestKind::kAsset:
      return {error_document(out, agent, now, MtcErrorCode::kAssetNotFound, "there are no assets"),
              std::nullopt};
  }
  return {200, std::nullopt};
}

MtcSampleStream::MtcSampleStream(const MtcStreamPlan& plan, MonoTime start)
    : plan_(plan), from_(plan.from), last_part_(start), last_samples_(start) {}

MtcSampleStream::Part MtcSampleStream::next(std::string& out, MonoTime now, const MtcAgent& agent,
                                            WallTime wall) {
  const ObservationBuffer& buffer = agent.buffer;
  // Checked first, because the observation due next has already been overwritten and going on
  // would leave a silent gap.
  if (from_ < buffer.first_sequence()) {
    append_error_document(out, agent.info, wall, MtcErrorCode::kOutOfRange,
                          "the stream fell behind the buffer; 'from' must be at least " +
                              std::to_string(buffer.first_sequence()));
    return Part::kFallenBehind;
  }
  const bool behind = from_ < buffer.next_sequence();
  const bool interval_passed = now - last_samples_ >= plan_.interval;
  // The first part goes out even with no observations to send. Later ones need something new and
  // either the interval passed or a full part before.
  if (!started_ || (behind && (interval_passed || catching_up_))) {
    started_ = true;
    const std::uint64_t before = from_;
    from_ = append_sample_document(out, agent.info, wall, agent.device, buffer, from_, plan_.count);
    // With a count of 100 and observations 1 to 250 waiting, the parts starting at 1 and 101 are
    // full and leave more behind, so the next follows at once; the one starting at 201 carries 50
    // and ends the catching up.
    catching_up_ = from_ - before == plan_.count && from_ < buffer.next_sequence();
    last_samples_ = now;
    last_part_ = now;
    return Part::kSamples;
  }
  if (now - last_part_ >= plan_.heartbeat) {
    // A count of 0 gives the empty document. `from_` and `last_samples_` stay as they are, so a
    // heartbeat does not delay the next samples.
    append_sample_document(out, agent.info, wall, agent.device, buffer, from_, 0);
    last_part_ = now;
    return Part::kHeartbeat;
  }
  return Part::kNone;
}

void append_stream_chunk(std::string& out, std::string_view document) {
  std::string head = "--";
  head += kMtcBoundary;
  head += "\r\nContent-type: text/xml\r\nContent-length: ";
  head += std::to_string(document.size());
  head += "\r\n\r\n";
  // The chunk size covers the head, the document and the line break that closes the part, but not
  // the last line break, which belongs to the chunk framing. For a document of 1000 bytes the head
  // has 74, so the size is 1076, written in hexadecimal as 434.
  const std::size_t part_size = head.size() + document.size() + 2;
  // A 64-bit size needs at most 16 hexadecimal digits, so the conversion cannot run out of room.
  char digits[20];
  const auto end = std::to_chars(digits, digits + sizeof digits, part_size, 16).ptr;
  out.append(digits, end);
  out += "\r\n";
  out += head;
  out += document;
  out += "\r\n\r\n";
}

Result<std::string> mtconnect_devices_file(std::span<const std::string> names,
                                           std::string_view machine_id, std::string_view sender,
                                           WallTime now) {
  const Result<std::vector<MtcDevice>> devices =
      mtc_devices(names, "q47term hall " + std::string(machine_id));
  if (!devices) return devices.error();
  MtcAgentInfo info;
  info.sender = sender;
  info.instance_id = 1;
  info.buffer_size = kMtcBufferSize;
  // The time of printing stands as the model's change time, so printing the same machines again
  // gives a different file.
  info.device_model_change_time = mtc_timestamp(now);
  std::string out;
  append_devices_document(out, info, now, *devices);
  return out;
}

Result<std::optional<ListenAddress>> mtc_listen_setting(std::string_view variable,
                                                        const char* value) {
  // An empty optional is a success that means "off"; callers must tell it apart from the Error
  // below.
  if (value == nullptr || *value == '\0') return std::optional<ListenAddress>{};
  std::optional<ListenAddress> address = parse_listen_address(value);
  if (!address) {
    return Error{std::string(variable) + "=" + value +
                 " is not ADDR:PORT with a numeric address (127.0.0.1:5000, [::1]:5000); it "
                 "stays off"};
  }
  return address;
}

std::string mtc_device_uuid(const char* configured, std::string_view machine_id,
                            std::string_view machine_name) {
  if (configured != nullptr && *configured != '\0') return configured;
  // The uuid depends on this exact text and order; changing either would give installed machines a
  // new identity.
  std::string seed = "q47term machine ";
  seed += machine_id;
  seed += ' ';
  seed += machine_name;
  return mtc_uuid(seed);
}

}  // namespace q47
