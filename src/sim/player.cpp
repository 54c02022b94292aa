/*
 * Plays a scenario's timed steps onto the controller records on virtual time and computes the
 * ramps that make values move. The owner calls advance_to with the current time; it applies the
 * steps that are due, then writes the running ramps into the shared records. Steps set bytes,
 * start ramps, switch the link or leave notes, and what happened comes back as events. ramp_value
 * keeps no state, so other simulator code can use it for its own motions.
 */
#include "sim/player.h"

#include <algorithm>
#include <cmath>

namespace q47::sim {

std::int64_t ramp_value(const Ramp& ramp, std::chrono::nanoseconds elapsed) {
  const double span = static_cast<double>(ramp.to - ramp.from);
  const std::chrono::nanoseconds period = ramp.period;
  double fraction = 0;
  if (ramp.shape == Ramp::Shape::once) {
    fraction =
        std::min(1.0, static_cast<double>(elapsed.count()) / static_cast<double>(period.count()));
  } else {
    const double phase =
        static_cast<double>((elapsed % period).count()) / static_cast<double>(period.count());
    // A triangle: going from 0 to 100 in 6 s it gives 50 at 1.5 s, 100 at 3 s and 50 again at 4.5
    // s.
    fraction = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
  }
  return ramp.from + std::llround(span * fraction);
}

ScenarioPlayer::ScenarioPlayer(Scenario scenario, ControllerRecords& records)
    : scenario_(std::move(scenario)), records_(records) {
  if (!scenario_.steps.empty()) next_due_ = scenario_.steps.front().delay;
  // A round that takes no time would repeat for ever within one call (the parser refuses it).
  std::chrono::microseconds round{0};
  for (const Step& step : scenario_.steps) round += step.delay;
  if (round == std::chrono::microseconds::zero()) scenario_.repeat = false;
}

// A repeating scenario does not finish, nor does one whose back-and-forth ramp is still running.
bool ScenarioPlayer::finished() const {
  return !scenario_.repeat && next_ >= scenario_.steps.size() && ramps_.empty();
}

std::optional<MonoTime> ScenarioPlayer::next_step() const {
  if (next_ >= scenario_.steps.size()) return std::nullopt;
  return next_due_;
}

void ScenarioPlayer::stop_ramps_at(std::size_t record, std::size_t offset) {
  std::erase_if(ramps_, [&](const RunningRamp& r) {
    return r.ramp.field.record == record && r.ramp.field.offset == offset;
  });
}

void ScenarioPlayer::write_ramp(const RunningRamp& running, MonoTime now) {
  const Field& field = running.ramp.field;
  const auto bytes = encode_number(ramp_value(running.ramp, now - running.start), field.encoding);
  std::copy(bytes.begin(), bytes.end(),
            records_.bytes(field.record).begin() + static_cast<std::ptrdiff_t>(field.offset));
}

void ScenarioPlayer::apply(const Step& step, MonoTime at, Events& events) {
  events.lines.push_back(step.line);
  for (const Action& action : step.actions) {
    if (const auto* set = std::get_if<SetBytes>(&action)) {
      // A write over a ramping field ends that ramp.
      std::erase_if(ramps_, [&](const RunningRamp& r) {
        const Field& f = r.ramp.field;
        return f.record == set->record && f.offset < set->offset + set->bytes.size() &&
               set->offset < f.offset + f.size;
      });
      const auto target = records_.bytes(set->record);
      // Cuts the write at the record's end: 4 bytes at offset 8 of a 10-byte record write 2. The
      // inner min keeps the unsigned subtraction from wrapping.
      const std::size_t count =
          std::min(set->bytes.size(), target.size() - std::min(target.size(), set->offset));
      std::copy_n(set->bytes.begin(), count,
                  target.begin() + static_cast<std::ptrdiff_t>(set->offset));
    } else if (const auto* ramp = std::get_if<Ramp>(&action)) {
      stop_ramps_at(ramp->field.record, ramp->field.offset);
      ramps_.push_back({*ramp, at});
      write_ramp(ramps_.back(), at);
    } else if (const auto* link = std::get_if<LinkSwitch>(&action)) {
      link_on_ = link->on;
    } else if (const auto* note = std::get_if<Note>(&action)) {
      events.notes.push_back(note->text);
    }
  }
}

ScenarioPlayer::Events ScenarioPlayer::advance_to(MonoTime now) {
  Events events;
  while (next_ < scenario_.steps.size() && next_due_ <= now) {
    // Steps and their ramps are timed from when they were due, not from now, so late calls add no
    // delay.
    const MonoTime at = next_due_;
    apply(scenario_.steps[next_], at, events);
    ++next_;
    if (next_ == scenario_.steps.size() && scenario_.repeat) next_ = 0;
    if (next_ < scenario_.steps.size()) next_due_ = at + scenario_.steps[next_].delay;
  }
  for (const RunningRamp& running : ramps_) write_ramp(running, now);
  // Comes after the write, so a finished ramp leaves its end value behind.
  std::erase_if(ramps_, [&](const RunningRamp& r) {
    return r.ramp.shape == Ramp::Shape::once && now - r.start >= r.ramp.period;
  });
  return events;
}

}  // namespace q47::sim
