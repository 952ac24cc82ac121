#include "console/key_decoder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "console/keys.h"

namespace console::keys {
namespace {

constexpr unsigned char kEscByte = 27;
constexpr unsigned char kBel = 7;
constexpr unsigned char kCan = 0x18;  // cancels a sequence, as in a terminal
constexpr unsigned char kSub = 0x1a;

// The numeric keypad in application mode (ESC O x): its digits and signs
// are the characters printed on it, and its Enter is ENTER.
int keypad_key(unsigned char final) {
    static constexpr char kFinals[] = "pqrstuvwxynkmjo";
    static constexpr char kChars[] = "0123456789.+-*/";
    if (final == 'M') return kEnter;
    for (int i = 0; kFinals[i] != '\0'; ++i) {
        if (static_cast<unsigned char>(kFinals[i]) == final) return kChars[i];
    }
    return kNoKey;
}

}  // namespace

int esc_delay_ms(const char* escdelay) {
    if (escdelay == nullptr || *escdelay < '0' || *escdelay > '9') return kDefaultEscDelayMs;
    char* end = nullptr;
    errno = 0;
    const long ms = std::strtol(escdelay, &end, 10);
    if (errno != 0 || *end != '\0' || ms > INT_MAX) return kDefaultEscDelayMs;
    return static_cast<int>(ms);
}

int KeyDecoder::feed(unsigned char byte) {
    switch (state_) {
    case State::ground:
        if (byte == kEscByte) {
            state_ = State::escape;
            return kNoKey;
        }
        return map(byte);
    case State::escape:
        switch (byte) {
        case '[': state_ = State::csi_first; break;
        case 'O': state_ = State::ss3; break;
        case ']':  // OSC
        case 'P':  // DCS
        case '_':  // APC
        case '^':  // PM
            state_ = State::string;
            break;
        case kEscByte:
            // Alt with a key that sends a sequence itself: the first ESC is
            // Alt's, the second opens the key's sequence.
            break;
        default:
            state_ = State::ground;  // Alt with a key
            break;
        }
        return kNoKey;
    case State::csi_first:
        if (byte == 'M') {  // a mouse report: three raw bytes follow
            state_ = State::mouse;
            left_ = 3;
            return kNoKey;
        }
        if (byte == '[') {  // the Linux console's F1 to F5: ESC [ [ A to E
            state_ = State::last_byte;
            return kNoKey;
        }
        state_ = State::csi;
        return in_sequence(byte);
    case State::csi:
    case State::ss3:
    case State::last_byte:
        return in_sequence(byte);
    case State::mouse:
        if (--left_ == 0) state_ = State::ground;
        return kNoKey;
    case State::string:
        if (byte == kBel || byte == kCan || byte == kSub) {
            state_ = State::ground;
        } else if (byte == kEscByte) {
            state_ = State::string_esc;
        }
        return kNoKey;
    case State::string_esc:
        if (byte == '\\') {
            state_ = State::ground;
            return kNoKey;
        }
        // The string ended there; this ESC opens whatever comes next.
        state_ = State::escape;
        return feed(byte);
    }
    return kNoKey;
}

// A byte inside CSI or SS3: parameters and intermediates go on, a final
// byte ends it, a control character acts at once as it does in a terminal.
int KeyDecoder::in_sequence(unsigned char byte) {
    const bool last = state_ == State::last_byte;
    if (byte >= 0x20 && byte <= 0x3f && !last) return kNoKey;
    if (byte >= 0x20 && byte <= 0x7e) {
        const bool keypad = state_ == State::ss3;
        state_ = State::ground;
        return keypad ? keypad_key(byte) : kNoKey;
    }
    if (byte == kEscByte) {
        state_ = State::escape;
        return kNoKey;
    }
    if (byte == kCan || byte == kSub) {
        state_ = State::ground;
        return kNoKey;
    }
    if (byte < 0x20) return map(byte);
    if (byte == 0x7f) return kNoKey;
    // Above ASCII: no sequence holds such a byte, so this one is broken.
    state_ = State::ground;
    return kNoKey;
}

int KeyDecoder::expire() {
    const bool lone_esc = state_ == State::escape;
    state_ = State::ground;
    return lone_esc ? kEsc : kNoKey;
}

}  // namespace console::keys
