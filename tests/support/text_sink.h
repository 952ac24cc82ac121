// A journal sink that keeps every byte in memory and never refuses one: the
// journal of a game played in a test, a benchmark or the recording tool.
#pragma once

#include <string>
#include <string_view>

#include "console/journal_recorder.h"

namespace test_support {

class TextSink : public console::JournalSink {
public:
    bool append(std::string_view bytes) noexcept override {
        text += bytes;
        return true;
    }
    std::string failure() const override { return {}; }
    std::string text;
};

}  // namespace test_support
