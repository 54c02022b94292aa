/*
 * Advances the records on virtual time and sends them out as frames. run_until walks through the
 * due frames, bringing the records to each one's time before encoding it; receive feeds incoming
 * bytes to the decoder and passes completed messages to handle, which may end the scenario. Call
 * run_until before receive for the same time, or frames due earlier would carry records already
 * advanced to it.
 */
#include "sim/simulator.h"

namespace q47::sim {

Simulator::Simulator(SimConfig config, std::optional<Scenario> scenario)
    : scheduler_(config.rates),
      faults_(config.faults),
      reaction_(records_),
      takeover_(config.takeover) {
  if (scenario) {
    player_ = std::make_unique<ScenarioPlayer>(std::move(*scenario), records_);
  } else {
    PanelReaction::set_machine_defaults(records_);
    reaction_.start(0, MonoTime{0});
    following_panel_ = true;
  }
}

bool Simulator::scenario_finished() const { return !player_ || player_->finished(); }

void Simulator::update_records(MonoTime now) {
  if (player_ && !following_panel_) {
    auto events = player_->advance_to(now);
    for (auto& note : events.notes) notes_.push_back(std::move(note));
  }
  if (following_panel_) {
    reaction_.advance_to(now);
    for (auto& note : reaction_.take_notes()) notes_.push_back(std::move(note));
  }
}

void Simulator::handle(const PanelMessage& message, MonoTime now) {
  if (!following_panel_) {
    const auto position = message.switch_position();
    // Compared before the baseline is stored, so the first reported position never counts as a
    // move: 2 then 2 leaves the scenario running, 2 then 3 can end it.
    const bool moved = position && first_switch_ && *position != *first_switch_;
    if (position && !first_switch_) first_switch_ = position;
    if (!takeover_ || !(moved || message.kind == PanelMessage::Kind::pressed)) return;
    notes_.push_back("the operator took over: the scenario stops, the machine follows the panel");
    following_panel_ = true;
    reaction_.start(position.value_or(first_switch_.value_or(0)), now);
    // A moved switch is already covered by the position given to start; a key press still has to
    // reach on_message.
    if (message.kind != PanelMessage::Kind::pressed) return;
  }
  reaction_.on_message(message, now);
  for (auto& note : reaction_.take_notes()) notes_.push_back(std::move(note));
}

std::vector<Simulator::Transmission> Simulator::run_until(MonoTime now) {
  std::vector<Transmission> out;
  for (FrameScheduler::Next next = scheduler_.peek(); next.at <= now; next = scheduler_.peek()) {
    update_records(next.at);
    const bool quiet = (player_ && !player_->link_on()) || faults_.silent_at(next.at);
    if (quiet != line_quiet_) {
      notes_.push_back(quiet ? "line silent: no frames" : "line back: frames again");
      line_quiet_ = quiet;
    }
    if (quiet) {
      faults_.count_withheld();
      // peek leaves the schedule as it is, so a pass has to end in skip or take, or the same frame
      // would stay due for ever.
      scheduler_.skip();
      continue;
    }
    auto sent = faults_.apply(encode_current(next.letter, records_));
    // Timed from the bytes after faults, so added garbage occupies the line too; the size has to
    // be read before the bytes are moved out below.
    scheduler_.take(line_time(sent.bytes.size()) + sent.pause_after);
    out.push_back({next.at, std::move(sent.bytes)});
  }
  update_records(now);
  return out;
}

MonoTime Simulator::next_event() const { return scheduler_.peek().at; }

std::vector<PanelMessage> Simulator::receive(std::span<const u8> bytes, MonoTime now) {
  update_records(now);
  std::vector<PanelMessage> messages;
  for (const u8 b : bytes) {
    if (auto message = decoder_.feed(b)) {
      handle(*message, now);
      messages.push_back(*message);
    }
  }
  return messages;
}

std::vector<std::string> Simulator::take_notes() {
  std::vector<std::string> out;
  out.swap(notes_);
  return out;
}

}  // namespace q47::sim
