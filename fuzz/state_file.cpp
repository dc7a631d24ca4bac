// simgpu.state as a crash or a hand edit may leave it, read for a one-GPU and a two-GPU card: whatever is
// kept is written and reads back unchanged. The text is parsed in memory, as the file form only adds the
// atomic save, which the kill storm checks.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "simgpu/CardDescriptionReader.h"
#include "simgpu/StateFile.h"

namespace {

std::vector<simgpu::GpuDescription> DescribedGpus(const char* cardFile) {
    simgpu::CardDescription card;
    std::string error;
    FuzzCheck(simgpu::ReadCardDescription(cardFile, card, error), "the fixture cards read");
    return card.gpus;
}

std::string ReadAndWrite(const std::string& text, const std::vector<simgpu::GpuDescription>& gpus) {
    std::istringstream in(text);
    return simgpu::StateText(simgpu::ParseState(in, "simgpu.state", gpus));
}

}  // namespace

// The fuzzer's set-up: a note for each dropped line would otherwise cost a write of its own.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static char noteBuffer[1 << 16];
    return std::setvbuf(stderr, noteBuffer, _IOFBF, sizeof noteBuffer);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::vector<simgpu::GpuDescription>> cards = {DescribedGpus(SHIPPED_CARD),
                                                                           DescribedGpus(TWO_GPU_CARD)};
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (const auto& gpus : cards) {
        const std::string written = ReadAndWrite(input, gpus);
        FuzzCheck(ReadAndWrite(written, gpus) == written, "a written state reads back unchanged");
    }
    return 0;
}
