#include "null_frontend.h"

#include "console/keys.h"

namespace null_frontend {

int StringKeys::read_key() {
    for (;;) {
        if (read >= keys_.size()) throw console::InputClosed();
        // Mapped as a terminal maps its bytes, so a control character that is
        // no key is dropped here too.
        const int key = console::keys::map(static_cast<unsigned char>(keys_[read++]));
        if (key != console::keys::kNoKey) return key;
    }
}

int NullEdition::refuse(const std::string& error) {
    refused = error;
    return 2;
}

int NullEdition::answer(const std::string& text) {
    answered = text;
    return 0;
}

console::Parts NullEdition::open() {
    ++opened;
    return {keys_, clock_, speaker_};
}

void NullEdition::finish(const console::Ending& end, const console::Screen* screen) {
    ++finished;
    ending = end;
    last_screen = screen != nullptr ? screen->dump() : "";
}

}  // namespace null_frontend
