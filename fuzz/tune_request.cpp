// One line from a client of zentroviad, and one line from the service to a front end: each is a request (or
// answer) that reads back as itself, or none at all.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "service/protocol/TuneProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    if (std::optional<tune::Request> request = tune::ParseRequest(line)) {
        const std::string text = tune::FormatRequest(*request);
        FuzzCheck(text.size() <= tune::kMaxLineBytes, "a request fits one line");
        FuzzCheck(tune::ParseRequest(text.substr(0, text.size() - 1)) == request, "a request reads back");
    }
    if (std::optional<tune::Answer> answer = tune::ParseAnswer(line)) {
        const std::string text = tune::FormatAnswer(*answer);
        FuzzCheck(text.size() <= tune::kMaxLineBytes && text.back() == '\n', "an answer is one line");
    }
    return 0;
}
