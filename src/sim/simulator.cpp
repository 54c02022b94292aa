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

void Simulator::update_records(std::int64_t now_us) {
  if (player_ && !following_panel_) {
    auto events = player_->advance_to(std::chrono::microseconds{now_us});
    for (auto& note : events.notes) notes_.push_back(std::move(note));
  }
  if (following_panel_) {
    reaction_.advance_to(std::chrono::microseconds{now_us});
    for (auto& note : reaction_.take_notes()) notes_.push_back(std::move(note));
  }
}

void Simulator::handle(const PanelMessage& message, std::int64_t now_us) {
  if (!following_panel_) {
    const auto position = message.switch_position();
    const bool moved = position && first_switch_ && *position != *first_switch_;
    if (position && !first_switch_) first_switch_ = position;
    if (!takeover_ || !(moved || message.kind == PanelMessage::Kind::pressed)) return;
    notes_.push_back("the operator took over: the scenario stops, the machine follows the panel");
    following_panel_ = true;
    reaction_.start(position.value_or(first_switch_.value_or(0)),
                    std::chrono::microseconds{now_us});
    if (message.kind != PanelMessage::Kind::pressed) return;
  }
  reaction_.on_message(message, std::chrono::microseconds{now_us});
  for (auto& note : reaction_.take_notes()) notes_.push_back(std::move(note));
}

std::vector<Simulator::Transmission> Simulator::run_until(std::int64_t now_us) {
  std::vector<Transmission> out;
  for (FrameScheduler::Next next = scheduler_.peek(); next.at <= std::chrono::microseconds{now_us};
       next = scheduler_.peek()) {
    const std::int64_t at_us =
        std::chrono::duration_cast<std::chrono::microseconds>(next.at).count();
    update_records(at_us);
    const bool quiet = (player_ && !player_->link_on()) || faults_.silent_at(next.at);
    if (quiet != line_quiet_) {
      notes_.push_back(quiet ? "line silent: no frames" : "line back: frames again");
      line_quiet_ = quiet;
    }
    if (quiet) {
      faults_.count_withheld();
      scheduler_.skip();
      continue;
    }
    auto sent = faults_.apply(encode_current(next.letter, records_));
    scheduler_.take(line_time(sent.bytes.size()) + sent.pause_after);
    out.push_back({at_us, std::move(sent.bytes)});
  }
  update_records(now_us);
  return out;
}

std::int64_t Simulator::next_event_us() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(scheduler_.peek().at).count();
}

std::vector<PanelMessage> Simulator::receive(std::span<const u8> bytes, std::int64_t now_us) {
  update_records(now_us);
  std::vector<PanelMessage> messages;
  for (const u8 b : bytes) {
    if (auto message = decoder_.feed(b)) {
      handle(*message, now_us);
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
