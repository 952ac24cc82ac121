#include "console/journal_playback.h"

#include <utility>

#include "console/pc_timer.h"

namespace console {

// ---- Resume

Resume::Resume(Frontend& live, Clock& clock, Speaker& speaker, std::vector<int> keys, std::function<void()> on_live)
    : live_frontend_(live),
      live_clock_(clock),
      live_speaker_(speaker),
      keys_list_(std::move(keys)),
      virtual_now_(clock.now()),
      on_live_(std::move(on_live)) {}

void Resume::go_live() {
    if (live_) return;
    live_ = true;
    // The game's timeline goes on from where the journal left it: no jump
    // back, and no waiting for the time the journal took.
    offset_ = virtual_now_ - live_clock_.now();
    // The screen first: the device comes up beside it (prepare, at the
    // start) and is opened for the first tone, which comes after the next
    // key, unless a tone was left sounding.
    if (screen_ != nullptr) live_frontend_.present(*screen_);
    open_pending_ = opened_;
    if (opened_) live_speaker_.offer();
    if (tone_) {
        open_live();
        live_speaker_.sound(*tone_, virtual_now_ - offset_);
    }
    if (on_live_) on_live_();
}

void Resume::open_live() {
    if (!open_pending_) return;
    open_pending_ = false;
    live_speaker_.open();
}

void Resume::Keys::present(const Screen& screen) {
    // Only the address is kept, so the screen must still exist when the game goes live.
    r_.screen_ = &screen;
    if (r_.live_) r_.live_frontend_.present(screen);
}

int Resume::Keys::read_key() {
    // Both reads advance the same next_, so the keys come in journal order whichever read asks.
    if (!r_.live_ && r_.next_ < r_.keys_list_.size()) return r_.keys_list_[r_.next_++];
    r_.go_live();
    return r_.live_frontend_.read_key();
}

int Resume::Keys::read_line_key() {
    if (!r_.live_ && r_.next_ < r_.keys_list_.size()) return r_.keys_list_[r_.next_++];
    r_.go_live();
    return r_.live_frontend_.read_line_key();
}

void Resume::Keys::bell() {
    if (r_.live_) r_.live_frontend_.bell();
}

void Resume::Keys::drop_typed_ahead() {
    if (r_.live_) r_.live_frontend_.drop_typed_ahead();
}

Micros Resume::Time::now() const { return r_.live_ ? r_.live_clock_.now() + r_.offset_ : r_.virtual_now_; }

void Resume::Time::sleep_until(Micros t) {
    if (r_.live_) {
        r_.live_clock_.sleep_until(t - r_.offset_);
    } else if (t > r_.virtual_now_) {
        // Virtual time moves only forward; a sleep until a moment already past changes nothing.
        r_.virtual_now_ = t;
    }
}

void Resume::Sound::sound(std::int16_t hz, Micros at) {
    if (r_.live_) {
        r_.open_live();
        return r_.live_speaker_.sound(hz, at - r_.offset_);
    }
    // Only what is left sounding when the game goes live is heard.
    switch (pc_timer::classify(hz).effect) {
    case pc_timer::Effect::Unchanged: break;
    case pc_timer::Effect::Tone: r_.tone_ = hz; break;
    case pc_timer::Effect::Silent: r_.tone_.reset(); break;
    }
}

void Resume::Sound::nosound(Micros at) {
    if (r_.live_) {
        r_.open_live();
        return r_.live_speaker_.nosound(at - r_.offset_);
    }
    r_.tone_.reset();
}

void Resume::Sound::prepare() { r_.live_speaker_.prepare(); }

// The journal's own question is answered from the journal: nothing to
// bring up for it.
void Resume::Sound::offer() {
    if (r_.live_) r_.live_speaker_.offer();
}

void Resume::Sound::open() {
    if (r_.live_) return r_.live_speaker_.open();
    r_.opened_ = true;
}

// Nothing is kept for an answer N, even one inside the journal.
void Resume::Sound::decline() { r_.live_speaker_.decline(); }

// Only live does the timeline run ahead of the clock: while the keys go
// through, nothing is heard and the clock does not wait.
Micros Resume::Sound::lead() const { return r_.live_ ? r_.live_speaker_.lead() : 0; }

void Resume::Sound::waiting_for_key() {
    if (r_.live_) r_.live_speaker_.waiting_for_key();
}

void Resume::Sound::key_answered() {
    if (!r_.live_) return;
    // Before the timeline goes on from the key, so a wait for the device
    // delays the tones after it rather than cutting them.
    r_.open_live();
    r_.live_speaker_.key_answered();
}

void Resume::Sound::silence_now() {
    // Cleared so that a later go_live does not start the tone again; the live speaker is told even
    // before the game is live.
    r_.tone_.reset();
    r_.live_speaker_.silence_now();
}

std::string Resume::Sound::status_note() const { return r_.live_speaker_.status_note(); }

// ---- Replay

Replay::Replay(Frontend& live, Clock& clock, std::vector<int> keys, std::function<void()> on_live)
    : live_(live), clock_(clock), keys_(std::move(keys)), on_live_(std::move(on_live)) {}

// The caller has checked that a key is left.
int Replay::typed(Micros wait) {
    clock_.sleep_until(clock_.now() + wait);
    return keys_[next_++];
}

void Replay::go_live() {
    if (went_live_) return;
    went_live_ = true;
    // Keys pressed while watching must not reach the game as moves.
    live_.drop_typed_ahead();
    if (on_live_) on_live_();
}

int Replay::read_key() {
    if (!went_live_ && next_ < keys_.size()) return typed(kReplayKeyWait);
    go_live();
    return live_.read_key();
}

int Replay::read_line_key() {
    if (!went_live_ && next_ < keys_.size()) return typed(kReplayLineKeyWait);
    go_live();
    return live_.read_line_key();
}

}  // namespace console
